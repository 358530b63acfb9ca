// SPDX-License-Identifier: GPL-2.0-or-later
// Running the component's tasks: starting them, one after another or up to
// a number at once, and pausing, resuming and stopping them.

#include "engine/component/DEVevuzUZU.h"

namespace quib {

void TCustomDEVevuzUZU::StartTask(int maxParallel) {
  RefuseWhileWorking("StartTask");
  {
    std::lock_guard guard(TerminateSection);
    FinishedCount = 0;
    NextTaskIndex = 0;
    TasksToStart = TaskCount();
    FAllDone = false;
    Threaded = maxParallel > 0;
    FWorking = true;
  }
  if (TaskCount() == 0) {
    RelayTerminate(nullptr);
    return;
  }
  if (!Threaded) {
    while (StartNextTask()) {
    }
    // Tasks stopped from inside a handler may still report on threads of their own.
    for (const auto& task : Tasks.Snapshot()) task->EndThreads();
    return;
  }
  std::lock_guard guard(TerminateSection);
  for (int slots = maxParallel; slots > 0 && StartNextTask(); --slots) {
  }
}

// Takes the next task of the run and starts it (a run that is not threaded
// runs it now, outside the section); false when none is left.
bool TCustomDEVevuzUZU::StartNextTask() {
  TFFmpeg* task;
  {
    std::lock_guard guard(TerminateSection);
    int left = TasksToStart;
    do {
      if (left <= 0) return false;
    } while (!TasksToStart.compare_exchange_weak(left, left - 1));
    task = &Tasks.At(NextTaskIndex++);
    task->ProgressIntervalUs = static_cast<std::int64_t>(ProgressInterval()) * 1000;
  }
  task->StartConvert(Threaded, ThreadPriority());
  return true;
}

void TCustomDEVevuzUZU::Pause() {
  for (const auto& task : Tasks.Snapshot()) task->Pause();
}

void TCustomDEVevuzUZU::Resume() {
  for (const auto& task : Tasks.Snapshot()) task->Resume();
}

void TCustomDEVevuzUZU::Stop(bool wait) {
  TasksToStart = 0;
  const bool canWait = wait && !InsideOwnEvent();
  for (const auto& task : Tasks.Snapshot()) task->Stop(canWait);
}

}  // namespace quib
