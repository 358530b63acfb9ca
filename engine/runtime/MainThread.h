// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The engine's main-thread call queue.
//
// A worker posts a call and waits until the main thread has run it; the main
// thread runs what is pending whenever it pumps. A host event loop installs a
// wake-up hook that makes it pump soon; a command-line program pumps in its
// wait loop. Waiting operations on the main thread pump while they wait, so a
// worker that waits for the main thread never deadlocks them.

#include <chrono>
#include <cstdint>
#include <functional>

namespace quib {

// The process's initial thread.
bool IsMainThread();
std::uint32_t CurrentThreadId();

// Runs call on the main thread and waits for it; on the main thread it runs
// directly. When the call raises an error, the caller gets an EEngineError
// with its message.
void CallInMainThread(const std::function<void()>& call);

// Runs every call posted so far (main thread only); returns how many ran.
int ProcessMainThreadCalls();

// Called on the posting thread after each post, so a host loop can pump soon.
// An empty function removes the hook.
void SetMainThreadWakeup(std::function<void()> wakeup);

// On the main thread: waits until done() holds, pumping meanwhile. Returns
// false when the timeout passes first.
bool WaitPumping(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds::max());

}  // namespace quib
