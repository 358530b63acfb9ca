// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/ConvertThread.h"

#include "engine/transcoder/FFmpeg.h"

namespace quib {

// Joining the calling thread itself would throw a deadlock error. That happens when the thread's
// own handler frees the job, so such a thread is detached and finishes alone.
void JoinOrRelease(std::thread& thread) {
  if (!thread.joinable()) return;
  if (thread.get_id() == std::this_thread::get_id())
    thread.detach();
  else
    thread.join();
}

TConvertThread::TConvertThread(TCustomFFmpeg& job, TThreadPriority priority, std::shared_ptr<TManualResetEvent> done)
    : Job(job), Priority(priority), Done(std::move(done)) {}

TConvertThread::~TConvertThread() { Join(); }

void TConvertThread::Start() {
  if (Worker.joinable()) return;
  Done->Reset();
  // The lambda keeps its own copy of the done pointer, so the event can still be set after RunJob
  // even if the job was freed meanwhile.
  Worker = std::thread([job = &Job, priority = Priority, done = Done] {
    SetCurrentThreadPriority(priority);
    job->RunJob();
    done->Set();
  });
}

TDoTerminateThread::TDoTerminateThread(TCustomFFmpeg& job, std::shared_ptr<TManualResetEvent> done)
    : Worker([job = &job, done = std::move(done)] {
        job->DoTerminate();
        done->Set();
      }) {}

TDoTerminateThread::~TDoTerminateThread() { Join(); }

}  // namespace quib
