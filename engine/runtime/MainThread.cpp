// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/MainThread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "engine/runtime/EngineError.h"

namespace quib {
namespace {

// A posted call. The poster waits on Finished; the main thread fills Error
// (the message of what the call raised) and sets Done.
struct TPendingCall {
  // The poster and the queue share this object through shared_ptr; Done, Error and Failed pass the
  // outcome back to the poster.
  std::function<void()> Call;
  std::mutex Lock;
  std::condition_variable Finished;
  bool Done = false;        // guarded by Lock
  std::string Error;        // guarded by Lock
  bool Failed = false;      // guarded by Lock

  void Run() {
    std::string error;
    // This starts as true, so either catch leaves it set; it becomes false only after Call returns
    // normally.
    bool failed = true;
    try {
      Call();
      failed = false;
    } catch (const std::exception& e) {
      error = e.what();
    } catch (...) {
      error = "Unknown error in a main-thread call";
    }
    std::lock_guard guard(Lock);
    Error = std::move(error);
    Failed = failed;
    Done = true;
    Finished.notify_all();
  }

  void Wait() {
    std::unique_lock guard(Lock);
    Finished.wait(guard, [this] { return Done; });
    // The poster always gets an EEngineError carrying only the message, whatever exception type
    // the call raised.
    if (Failed) throw EEngineError(Error);
  }
};

class TMainThreadQueue {
public:
  void Post(const std::shared_ptr<TPendingCall>& call) {
    // The hook is copied under Lock and called after Lock is released, so a hook that posts again
    // or replaces itself does not block on Lock.
    std::function<void()> wakeup;
    {
      std::lock_guard guard(Lock);
      Pending.push_back(call);
      wakeup = Wakeup;
    }
    Posted.notify_all();
    if (wakeup) wakeup();
  }

  int RunPending() {
    std::deque<std::shared_ptr<TPendingCall>> calls;
    {
      std::lock_guard guard(Lock);
      // The whole batch is taken at once, so the calls run without holding Lock; anything they
      // post waits for the next pump.
      calls.swap(Pending);
    }
    for (const auto& call : calls) call->Run();
    return static_cast<int>(calls.size());
  }

  void WaitForPost(std::chrono::milliseconds limit) {
    std::unique_lock guard(Lock);
    // This returns early as soon as something is posted, so a pumping wait does not sleep out its
    // full slice.
    Posted.wait_for(guard, limit, [this] { return !Pending.empty(); });
  }

  void SetWakeup(std::function<void()> wakeup) {
    std::lock_guard guard(Lock);
    Wakeup = std::move(wakeup);
  }

private:
  std::mutex Lock;
  // -- The following fields are protected by Lock.
  std::deque<std::shared_ptr<TPendingCall>> Pending;
  std::function<void()> Wakeup;
  // --
  std::condition_variable Posted;
};

TMainThreadQueue& Queue() {
  static TMainThreadQueue queue;
  return queue;
}

// How long a pumping wait sleeps between looks at its condition.
constexpr std::chrono::milliseconds kPumpSlice{5};

}  // namespace

std::uint32_t CurrentThreadId() { return static_cast<std::uint32_t>(syscall(SYS_gettid)); }

// On Linux, the initial thread's thread id equals the process id.
bool IsMainThread() { return CurrentThreadId() == static_cast<std::uint32_t>(getpid()); }

void CallInMainThread(const std::function<void()>& call) {
  // On the main thread the call runs directly: if it posted and waited there, nothing would pump
  // and the wait would never end.
  if (IsMainThread()) {
    call();
    return;
  }
  auto pending = std::make_shared<TPendingCall>();
  pending->Call = call;
  Queue().Post(pending);
  pending->Wait();
}

int ProcessMainThreadCalls() {
  EngineAssert(IsMainThread(), "Main-thread calls can only be run on the main thread");
  return Queue().RunPending();
}

void SetMainThreadWakeup(std::function<void()> wakeup) { Queue().SetWakeup(std::move(wakeup)); }

bool WaitPumping(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    ProcessMainThreadCalls();
    if (done()) return true;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (waited >= timeout) return false;
    // The sleep is capped by the remaining time: with a 12 ms timeout and 10 ms already waited, it
    // waits 2 ms rather than 5.
    Queue().WaitForPost(std::min(kPumpSlice, timeout - waited));
  }
}

}  // namespace quib
