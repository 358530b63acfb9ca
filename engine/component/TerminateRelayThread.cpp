// SPDX-License-Identifier: GPL-2.0-or-later
// The threads that deliver a threaded run's termination events, and their
// end: finished ones are joined as new ones start, the rest when the
// component goes.

#include "engine/component/TerminateRelayThread.h"

#include <algorithm>

#include "engine/transcoder/ConvertThread.h"

namespace quib {

// Each event runs on a new thread at once. The lambda copies the Delivered pointer, which works
// only because Delivered is declared before Worker and so already holds its event; owner is held
// by reference and must outlive the thread.
TCustomDEVevuzUZU::TTerminateRelayThread::TTerminateRelayThread(TCustomDEVevuzUZU& owner, TTerminateInfo info,
                                                          TTerminateEvent handler,
                                                          std::shared_ptr<TManualResetEvent> previous)
    : Worker([&owner, info = std::move(info), handler = std::move(handler), previous = std::move(previous),
              done = Delivered] {
        // Waiting on the previous delivery's event makes handlers run in the order the threads
        // were created.
        if (previous) previous->Wait();
        CallTerminateHandler(owner, handler, info);
        // Set only after the handler has returned, so Done() means the handler has finished.
        done->Set();
      }) {}

TCustomDEVevuzUZU::TTerminateRelayThread::~TTerminateRelayThread() { Join(); }

void TCustomDEVevuzUZU::TTerminateRelayThread::Join() { JoinOrRelease(Worker); }

void TCustomDEVevuzUZU::ReapTerminateThreads() {
  std::vector<std::unique_ptr<TTerminateRelayThread>> finished;
  {
    std::lock_guard guard(TerminateThreadsLock);
    // Unfinished threads stay at the front in their order, and finished ones are moved to the end.
    const auto done = std::stable_partition(TerminateThreads.begin(), TerminateThreads.end(),
                                            [](const auto& thread) { return !thread->Done()->IsSet(); });
    std::move(done, TerminateThreads.end(), std::back_inserter(finished));
    TerminateThreads.erase(done, TerminateThreads.end());
  }
  // Joining happens after the lock is released, so other users of TerminateThreadsLock are not
  // held up by it.
  for (const auto& thread : finished) thread->Join();
}

void TCustomDEVevuzUZU::WaitForTerminateThreads() {
  std::vector<std::unique_ptr<TTerminateRelayThread>> running;
  {
    std::lock_guard guard(TerminateThreadsLock);
    // The member list is emptied and LastDelivery cleared together under the lock.
    running.swap(TerminateThreads);
    LastDelivery.reset();
  }
  for (const auto& thread : running) {
    // Each delivery is waited for in list order before its thread is joined.
    WaitPumping(*thread->Done());
    thread->Join();
  }
}

}  // namespace quib
