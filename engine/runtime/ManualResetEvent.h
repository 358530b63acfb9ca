// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// An event that stays signalled until it is reset: any number of threads
// waiting on it are released together.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quib {

class TManualResetEvent {
public:
  explicit TManualResetEvent(bool signalled = false) : Signalled(signalled) {}

  void Set();
  void Reset();
  bool IsSet() const;
  void Wait();
  // True when the event was set within the timeout.
  bool WaitFor(std::chrono::milliseconds timeout);

private:
  mutable std::mutex Lock;
  std::condition_variable Changed;
  bool Signalled;  // guarded by Lock
};

// Waits until the event is set. On the main thread it runs the main-thread
// calls posted meanwhile, so a worker that waits for one of them can go on
// and set the event.
void WaitPumping(TManualResetEvent& event);

}  // namespace quib
