// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Requests to the play thread's event loop. Any thread posts; the play
// thread waits for them. A refresh is posted by the refresh thread only while
// none is pending, so the queue stays short.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace quib {

enum TPlayEventKind {
  pevRefresh = 25,   // show what is due
  pevQuit = 26,      // close the playback and end the loop
  pevReopen = 27,    // re-create the surface and redraw (aspect ratio changed)
  pevResize = 28,    // the host window has a new size: fit the picture to it and redraw
};

class TPlayEvents {
public:
  void Post(TPlayEventKind kind) {
    std::lock_guard guard(Lock);
    Pending.push_back(kind);
    Changed.notify_one();
  }
  // False when nothing came within the timeout.
  bool Wait(TPlayEventKind& kind, std::chrono::milliseconds timeout) {
    std::unique_lock guard(Lock);
    if (!Changed.wait_for(guard, timeout, [this] { return !Pending.empty(); })) return false;
    kind = Pending.front();
    Pending.pop_front();
    return true;
  }
  void Clear() {
    std::lock_guard guard(Lock);
    Pending.clear();
  }

private:
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<TPlayEventKind> Pending;  // guarded by Lock
};

}  // namespace quib
