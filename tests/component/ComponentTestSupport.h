// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the component's tests share: small clips, a recorder of the events a
// component sends, and waiting for a run's last event while pumping the
// main-thread queue.

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/component/DEVevuzUZU.h"

namespace quib::test {

// A clip of small frames (160x120) with a tone, made once per process.
std::string SmallClip(double seconds, bool video = true, const std::string& extension = "avi");

// A temporary output file name.
std::string OutputName(const std::string& name);

// Records every event of a component. Handlers run on whatever thread the
// component picks; the recorder notes which.
class TEventRecorder {
public:
  // Connects progress and termination handlers to the component.
  explicit TEventRecorder(DEVevuzUZU& component);

  std::vector<TTerminateInfo> Terminations() const;
  bool FinalEventSent() const;
  int ProgressCount() const;
  // Progress reports that did not arrive on the main thread.
  int ProgressOffMainThread() const;
  // Tasks that sent at least one progress report.
  std::set<int> TasksWithProgress() const;
  // Termination events that arrived on the main thread.
  int TerminationsOnMainThread() const;

  // Pumps the main-thread queue until the run's last event came; false on timeout.
  bool WaitForFinalEvent(std::chrono::seconds timeout = std::chrono::seconds(120)) const;
  // Pumps until some task sent progress, or count tasks did.
  bool WaitForProgress(std::size_t tasks = 1, std::chrono::seconds timeout = std::chrono::seconds(60)) const;

  // Runs in the progress handler after the report was recorded (on the handler's thread).
  std::function<void(const TProgressInfo&)> AfterProgress;
  // Runs in the termination handler after the event was recorded.
  std::function<void(const TTerminateInfo&)> AfterTermination;

private:
  // A copy of a field taken under Lock.
  template <class T>
  T Read(const T& field) const {
    std::lock_guard guard(Lock);
    return field;
  }

  mutable std::mutex Lock;
  // -- Guarded by Lock.
  std::vector<TTerminateInfo> Ended;
  bool Final = false;
  int Progress = 0;
  int ProgressElsewhere = 0;
  std::set<int> ProgressTasks;
  int EndedOnMain = 0;
  // --
};

// Adds a task reading input with the input option list and one output with
// the output option list; fails the test when either is refused.
int AddConversion(DEVevuzUZU& component, const std::string& input, const std::string& inputOptions,
                  const std::string& output, const std::string& outputOptions);

}  // namespace quib::test
