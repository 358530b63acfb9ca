// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The threads of a job: the worker that runs it, and the short-lived thread
// that delivers the termination of a job stopped before it started.
//
// Both belong to their job, which joins them when it goes. Each sets its
// done event last, through its own reference, so a handler that frees the
// job on that very thread leaves the thread nothing of the job to touch.

#include <memory>
#include <thread>

#include "engine/runtime/ManualResetEvent.h"
#include "engine/runtime/ThreadPriority.h"

namespace quib {

class TCustomFFmpeg;

// Joins the thread, or lets it go when it is the calling thread itself.
void JoinOrRelease(std::thread& thread);

class TConvertThread {
public:
  TConvertThread(TCustomFFmpeg& job, TThreadPriority priority, std::shared_ptr<TManualResetEvent> done);
  ~TConvertThread();
  TConvertThread(const TConvertThread&) = delete;
  TConvertThread& operator=(const TConvertThread&) = delete;

  // Runs the job on the new thread: resets the done event, applies the
  // priority, runs the job and sets the event. Only the first call acts.
  void Start();
  bool IsCurrentThread() const { return Worker.get_id() == std::this_thread::get_id(); }
  void Join() { JoinOrRelease(Worker); }

private:
  TCustomFFmpeg& Job;
  TThreadPriority Priority;
  std::shared_ptr<TManualResetEvent> Done;
  std::thread Worker;  // started by Start
};

class TDoTerminateThread {
public:
  // Starts at once: terminates the job, then sets done (reset by the caller).
  TDoTerminateThread(TCustomFFmpeg& job, std::shared_ptr<TManualResetEvent> done);
  ~TDoTerminateThread();
  TDoTerminateThread(const TDoTerminateThread&) = delete;
  TDoTerminateThread& operator=(const TDoTerminateThread&) = delete;

  bool IsCurrentThread() const { return Worker.get_id() == std::this_thread::get_id(); }
  void Join() { JoinOrRelease(Worker); }

private:
  std::thread Worker;
};

}  // namespace quib
