// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/ManualResetEvent.h"

#include "engine/runtime/MainThread.h"

namespace quib {

void TManualResetEvent::Set() {
  {
    std::lock_guard guard(Lock);
    Signalled = true;
  }
  // Notifying after the lock is dropped still wakes every waiter, because Signalled stays true
  // until Reset.
  Changed.notify_all();
}

void TManualResetEvent::Reset() {
  std::lock_guard guard(Lock);
  Signalled = false;
}

bool TManualResetEvent::IsSet() const {
  std::lock_guard guard(Lock);
  return Signalled;
}

void TManualResetEvent::Wait() {
  std::unique_lock guard(Lock);
  Changed.wait(guard, [this] { return Signalled; });
}

bool TManualResetEvent::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock guard(Lock);
  return Changed.wait_for(guard, timeout, [this] { return Signalled; });
}

void WaitPumping(TManualResetEvent& event) {
  // On the main thread, waiting pumps the queue, so a worker blocked in CallInMainThread can
  // finish and set the event; any other thread simply blocks.
  if (IsMainThread())
    WaitPumping([&] { return event.IsSet(); });
  else
    event.Wait();
}

}  // namespace quib
