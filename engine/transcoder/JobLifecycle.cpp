// SPDX-License-Identifier: GPL-2.0-or-later
// Running a job once: starting it on a worker or inline, its body, its
// termination, and stopping, pausing and resuming it from other threads.

#include <cstdio>

#include "engine/runtime/FFmpegLogger.h"
#include "engine/transcoder/ConvertThread.h"
#include "engine/transcoder/FFmpeg.h"

namespace quib {

TConvertThread* TCustomFFmpeg::StartConvert(bool threaded, TThreadPriority priority) {
  std::unique_lock guard(StateLock);
  if (FWorking || FTerminated || TerminateThread) return nullptr;
  // Working from here on, so a Stop meanwhile waits for this start instead
  // of terminating the job a second time.
  FWorking = true;
  FStarted = true;
  BreakRequested = false;
  Finished = false;
  const char* problem = OutputFileCount() <= 0 ? "At least one output file must be specified"
                        : InputFileCount() == 0 ? "At least one input file must be specified"
                                                : nullptr;
  if (problem) {
    guard.unlock();
    ClearContext();
    FailToStart(problem);
    return nullptr;
  }
  if (threaded) {
    ConvertThread = std::make_unique<TConvertThread>(*this, priority, ThreadDoneEvent);
    Thread = ConvertThread.get();
    // Started under the lock: a Stop that comes next must find the worker
    // running and its done event reset, or it would not wait for it.
    Thread->Start();
    return Thread;
  }
  guard.unlock();
  RunJob();  // the job may be gone once this returns
  return nullptr;
}

void TCustomFFmpeg::FailToStart(const std::string& message) {
  GetLogger().Log(this, llQuiet, message);
  ExceptionRaised = true;
  ExceptionMessage = message;
  DoTerminate();
}

void TCustomFFmpeg::RunJob() {
  Finished = false;
  // The run closes every encoder (after releasing its two-pass statistics)
  // and every decoder it opened, each under the codec lock, whether it ends
  // or raises; what is left is releasing the job's files and terminating.
  RunStep([this] { Transcode(); });
  RunStep([this] { ClearContext(); });
  if (ExceptionRaised) RemoveCreatedFiles();
  // The last step: its handler may free the job, and it raises nothing.
  DoTerminate();
}

// What a failed run wrote is no conversion; a stopped run keeps what it finished.
void TCustomFFmpeg::RemoveCreatedFiles() {
  for (const std::string& name : CreatedFiles)
    if (std::remove(name.c_str()) == 0)
      GetLogger().LogFmt(this, llInfo, "Removed %s: the conversion failed", name.c_str());
  CreatedFiles.clear();
}

void TCustomFFmpeg::RunStep(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    GetLogger().Log(this, llQuiet, e.what());
    ExceptionRaised = true;
    ExceptionMessage = e.what();
  }
}

void TCustomFFmpeg::DoTerminate() {
  {
    std::lock_guard guard(StateLock);
    FTerminated = true;
    FWorking = false;
    Thread = nullptr;
  }
  // A copy: the handler may free the job, and with it the member.
  const TTerminateHandler handler = OnTerminate;
  if (!handler) return;
  try {
    handler(this);
  } catch (const std::exception& e) {
    GetLogger().LogFmt(nullptr, llError, "Error occurs OnTerminate: %s", e.what());
  }
}

void TCustomFFmpeg::Stop(bool wait) {
  std::shared_ptr<TManualResetEvent> done;
  {
    std::lock_guard guard(StateLock);
    if (FWorking) {
      BreakRequested = true;
      PauseGate.Open();
      done = ThreadDoneEvent;
    } else if (!FTerminated) {
      if (!TerminateThread) {
        TerminateDoneEvent->Reset();
        TerminateThread = std::make_unique<TDoTerminateThread>(*this, TerminateDoneEvent);
      }
      done = TerminateDoneEvent;
    }
  }
  if (wait && done) WaitPumping(*done);
}

void TCustomFFmpeg::Pause() {
  std::lock_guard guard(StateLock);
  if (Thread) PauseGate.Close();
}

void TCustomFFmpeg::Resume() { PauseGate.Open(); }

void TCustomFFmpeg::EndThreads() {
  if (FWorking) Stop(false);
  std::unique_ptr<TConvertThread> worker;
  std::unique_ptr<TDoTerminateThread> terminator;
  {
    std::lock_guard guard(StateLock);
    worker = std::move(ConvertThread);
    terminator = std::move(TerminateThread);
  }
  // A thread whose handler frees the job is let go: it touches nothing of
  // the job after that.
  if (worker) {
    if (!worker->IsCurrentThread()) WaitPumping(*ThreadDoneEvent);
    worker->Join();
  }
  if (terminator) {
    if (!terminator->IsCurrentThread()) WaitPumping(*TerminateDoneEvent);
    terminator->Join();
  }
}

}  // namespace quib
