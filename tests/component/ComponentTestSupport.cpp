// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/component/ComponentTestSupport.h"

#include <gtest/gtest.h>

#include "engine/runtime/MainThread.h"
#include "tests/support/MediaFactory.h"

namespace quib::test {

std::string SmallClip(double seconds, bool video, const std::string& extension) {
  // 160x120 frames; video false leaves an audio-only clip, e.g. the wav used in the task list
  // tests.
  TClipSpec spec = SizedClip(seconds, 160, 120);
  spec.Video = video;
  return Fixture(spec, extension);
}

// TempDir and name are joined as they stand, with no separator added.
std::string OutputName(const std::string& name) { return TempDir() + name; }

TEventRecorder::TEventRecorder(DEVevuzUZU& component) {
  // Counts change under Lock, and AfterProgress runs after the lock is released, so it may read
  // the recorder or call the component without blocking on Lock.
  component.SetOnProgress([this](TCustomDEVevuzUZU&, TProgressInfo* info) {
    {
      std::lock_guard guard(Lock);
      ++Progress;
      // Thread checked when the handler runs, so each report counts where it arrived.
      if (!IsMainThread()) ++ProgressElsewhere;
      ProgressTasks.insert(info->TaskIndex);
    }
    if (AfterProgress) AfterProgress(*info);
  });
  component.SetOnTerminate([this](TCustomDEVevuzUZU&, const TTerminateInfo& info) {
    {
      std::lock_guard guard(Lock);
      if (IsMainThread()) ++EndedOnMain;
      // A negative TaskIndex is the run's last event: it sets Final and is left out of Ended, but
      // still counts in EndedOnMain.
      if (info.TaskIndex < 0)
        Final = true;
      else
        Ended.push_back(info);
    }
    if (AfterTermination) AfterTermination(info);
  });
}

std::vector<TTerminateInfo> TEventRecorder::Terminations() const { return Read(Ended); }

bool TEventRecorder::FinalEventSent() const { return Read(Final); }

int TEventRecorder::ProgressCount() const { return Read(Progress); }

int TEventRecorder::ProgressOffMainThread() const { return Read(ProgressElsewhere); }

std::set<int> TEventRecorder::TasksWithProgress() const { return Read(ProgressTasks); }

int TEventRecorder::TerminationsOnMainThread() const { return Read(EndedOnMain); }

bool TEventRecorder::WaitForFinalEvent(std::chrono::seconds timeout) const {
  // Pumps the main-thread queue while polling, so events delivered to the main thread can arrive.
  return WaitPumping([this] { return FinalEventSent(); }, timeout);
}

bool TEventRecorder::WaitForProgress(std::size_t tasks, std::chrono::seconds timeout) const {
  // Succeeds when the number of distinct reporting tasks reaches tasks, not the number of reports.
  return WaitPumping([&] { return TasksWithProgress().size() >= tasks; }, timeout);
}

int AddConversion(DEVevuzUZU& component, const std::string& input, const std::string& inputOptions,
                  const std::string& output, const std::string& outputOptions) {
  TInputOptions in;
  in.ExtraOptions = inputOptions;
  const int task = component.AddTask(input, &in);
  EXPECT_GE(task, 0) << component.LastErrMsg();
  // When AddTask refuses, the negative result is returned and no output is set.
  if (task < 0) return task;
  TOutputOptions out;
  out.ExtraOptions = outputOptions;
  EXPECT_TRUE(component.SetOutputFile(task, output, &out)) << component.LastErrMsg();
  return task;
}

}  // namespace quib::test
