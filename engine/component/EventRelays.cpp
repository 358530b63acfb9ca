// SPDX-License-Identifier: GPL-2.0-or-later
// The four events of the component: how a task's progress, preview bitmaps,
// custom-hook frames and end travel from the thread that raised them to the
// application's handlers, and the run's last event.

#include "engine/component/DEVevuzUZU.h"
#include "engine/component/TerminateRelayThread.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/MainThread.h"

namespace quib {
namespace {

// The component events the calling thread is handling, innermost first.
struct TEventMark {
  const TCustomDEVevuzUZU* Component;
  const TEventMark* Outer;
};
// Per-thread head of a chain of marks that live inside TEventScope objects on the stack; each
// thread sees only the events it is itself handling.
thread_local const TEventMark* InnermostEvent = nullptr;

class TEventScope {
public:
  // Pushes a mark: it links to the previous innermost mark, then becomes the innermost. Scopes
  // nest on the stack, so they are always destroyed in reverse order and the chain stays intact.
  explicit TEventScope(const TCustomDEVevuzUZU* component) : Mark{component, InnermostEvent} { InnermostEvent = &Mark; }
  // Pops by restoring the outer mark, also when the handler throws.
  ~TEventScope() { InnermostEvent = Mark.Outer; }
  // Not copyable: a copy would restore the same link twice and leave InnermostEvent pointing into
  // an object that no longer exists.
  TEventScope(const TEventScope&) = delete;
  TEventScope& operator=(const TEventScope&) = delete;

private:
  TEventMark Mark;
};

}  // namespace

// Runs the call with this component marked on the current thread, so InsideOwnEvent called from
// inside the handler returns true.
void TCustomDEVevuzUZU::RunMarked(const std::function<void()>& call) {
  TEventScope scope(this);
  call();
}

// Walks the chain outward and returns true if any event this thread is handling belongs to this
// component; it returns false when no event is in progress. Only marks made on the calling thread
// count.
bool TCustomDEVevuzUZU::InsideOwnEvent() const {
  for (const TEventMark* mark = InnermostEvent; mark; mark = mark->Outer)
    if (mark->Component == this) return true;
  return false;
}

void TCustomDEVevuzUZU::DeliverToHandler(const std::function<void()>& call) {
  // A handler runs on the main thread when TriggerEventInMainThread is set and the event arose on
  // another thread; otherwise it runs on the raising thread. Either way, RunMarked marks it on the
  // thread that runs it.
  if (TriggerEventInMainThread() && !IsMainThread())
    CallInMainThread([&] { RunMarked(call); });
  else
    RunMarked(call);
}

void TCustomDEVevuzUZU::RelayCustomHook(TCustomFFmpeg& sender, TBitmap24& bitmap, int frameNumber, std::int64_t pts,
                                        bool& update, bool& stopHook) {
  // The handler is copied into a local, so the call uses the handler present at entry.
  const TCustomHookEvent handler = HandlerOf(OnCustomHookHandler);
  if (!handler) return;
  // HookInfo is one shared member, so CustomHookSection serializes hooks coming from every task.
  std::lock_guard guard(CustomHookSection);
  // The task index is -1 when the sender is not in the list. The two flags are seeded with the
  // transcoder's values, so a handler that ignores them returns them unchanged.
  HookInfo = {Tasks.IndexOf(&sender), &bitmap, frameNumber, pts, update, stopHook};
  {
    // The hook always runs on the raising thread, with the bitmap's canvas locked while the
    // handler works on it.
    std::lock_guard canvas(bitmap.Canvas());
    RunMarked([&] { handler(*this, &HookInfo); });
  }
  // The handler's answers are copied back after the canvas lock is released.
  update = HookInfo.Update;
  stopHook = HookInfo.StopHook;
}

void TCustomDEVevuzUZU::RelayPreviewBitmap(TCustomFFmpeg& sender, TBitmap24& bitmap, std::int64_t pts,
                                           int frameNumber) {
  const TPreviewBitmapEvent handler = HandlerOf(OnPreviewBitmapHandler);
  if (!handler) return;
  // The lock is held until DeliverToHandler returns, so no other task can overwrite the shared
  // PreviewInfo during delivery.
  std::lock_guard guard(PreviewSection);
  PreviewInfo = {Tasks.IndexOf(&sender), &bitmap, frameNumber, pts};
  DeliverToHandler([&] { handler(*this, PreviewInfo); });
}

void TCustomDEVevuzUZU::RelayProgress(TCustomFFmpeg& sender, const TReportValues& values) {
  const TProgressEvent handler = HandlerOf(OnProgressHandler);
  if (!handler) return;
  std::lock_guard guard(ProgressSection);
  ProgressInfo = {Tasks.IndexOf(&sender), values.FileIndex,   values.FrameNumber, values.FPS,
                  values.Quality,         values.BitRate,     values.TotalSize,   values.OutputTime,
                  values.TotalDuration};
  DeliverToHandler([&] { handler(*this, &ProgressInfo); });
}

void TCustomDEVevuzUZU::RelayTerminate(TCustomFFmpeg* sender) {
  std::lock_guard guard(TerminateSection);
  // A null sender means the run itself ended, not a task, so only the final event is sent.
  if (!sender) {
    SendFinalEvent();
    return;
  }
  // The per-task event is sent only when a handler is set; counting and scheduling below happen
  // regardless.
  if (const TTerminateEvent handler = HandlerOf(OnTerminateHandler)) {
    TerminateInfo = {Tasks.IndexOf(sender), sender->Finished, sender->ExceptionRaised, sender->ExceptionMessage,
                     sender->Started()};
    DeliverTermination(handler);
  }
  // Counted under TerminateSection, so tasks that end at the same time on different threads are
  // each counted once.
  ++FinishedCount;
  // While tasks are still waiting, a threaded run starts the next one. The final event is sent
  // only when every task has finished. Example: with 3 tasks and none waiting, the third
  // termination makes FinishedCount 3 and sends it.
  if (TasksToStart > 0) {
    if (Threaded) StartNextTask();
  } else if (FinishedCount == TaskCount()) {
    SendFinalEvent();
  }
}

void TCustomDEVevuzUZU::SendFinalEvent() {
  // Set before the handler runs, so that it may clear the tasks.
  FAllDone = true;
  if (const TTerminateEvent handler = HandlerOf(OnTerminateHandler)) {
    // Index -1 marks the run's final event, as distinct from a task's event.
    TerminateInfo = {-1, true, false, {}, true};
    DeliverTermination(handler);
  }
}

void TCustomDEVevuzUZU::DeliverTermination(const TTerminateEvent& handler) {
  // Without threads, the handler runs inline on this thread, still inside TerminateSection.
  if (!Threaded) {
    RunMarked([&] { CallTerminateHandler(*this, handler, TerminateInfo); });
    return;
  }
  // Finished relay threads are reaped before a new one is added. Each new thread is given the
  // previous thread's completion through LastDelivery, which chains the threads one after another.
  ReapTerminateThreads();
  std::lock_guard guard(TerminateThreadsLock);
  auto thread = std::make_unique<TTerminateRelayThread>(*this, TerminateInfo, handler, LastDelivery);
  LastDelivery = thread->Done();
  TerminateThreads.push_back(std::move(thread));
}

void TCustomDEVevuzUZU::CallTerminateHandler(TCustomDEVevuzUZU& sender, const TTerminateEvent& handler,
                                             const TTerminateInfo& info) {
  // Exceptions derived from std::exception are logged against the component instead of reaching
  // the relay thread or the transcoder; other exceptions propagate.
  try {
    handler(sender, info);
  } catch (const std::exception& e) {
    GetLogger().LogFmt(&sender, llError, "Error occurs OnTerminate: %s", e.what());
  }
}

}  // namespace quib
