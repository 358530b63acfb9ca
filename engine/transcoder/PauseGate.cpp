// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/PauseGate.h"

namespace quib {

// Closing only sets the flag; a worker stops at the gate the next time it calls Pass.
void TPauseGate::Close() {
  std::lock_guard guard(Lock);
  Closed = true;
}

void TPauseGate::Open() {
  {
    std::lock_guard guard(Lock);
    Closed = false;
  }
  // The notify comes after the lock is released, and it wakes every waiter; each one re-checks
  // Closed.
  Opened.notify_all();
}

bool TPauseGate::IsClosed() const {
  std::lock_guard guard(Lock);
  return Closed;
}

bool TPauseGate::Holding() const {
  std::lock_guard guard(Lock);
  return Waiting > 0;
}

void TPauseGate::Pass() {
  std::unique_lock guard(Lock);
  // The worker is counted before it waits, so Holding reports it while it is parked at the gate.
  ++Waiting;
  Opened.wait(guard, [this] { return !Closed; });
  --Waiting;
}

}  // namespace quib
