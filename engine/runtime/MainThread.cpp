#include "engine/runtime/MainThread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>

#include "engine/runtime/EngineError.h"

namespace quib {
namespace {

struct TPendingCall {
  std::function<void()> Call;
  std::promise<void> Done;
};

class TMainThreadQueue {
public:
  void Post(const std::shared_ptr<TPendingCall>& call) {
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
      calls.swap(Pending);
    }
    for (const auto& call : calls) {
      try {
        call->Call();
        call->Done.set_value();
      } catch (...) {
        call->Done.set_exception(std::current_exception());
      }
    }
    return static_cast<int>(calls.size());
  }

  void WaitForPost(std::chrono::milliseconds limit) {
    std::unique_lock guard(Lock);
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

bool IsMainThread() { return CurrentThreadId() == static_cast<std::uint32_t>(getpid()); }

void CallInMainThread(const std::function<void()>& call) {
  if (IsMainThread()) {
    call();
    return;
  }
  auto pending = std::make_shared<TPendingCall>();
  pending->Call = call;
  std::future<void> done = pending->Done.get_future();
  Queue().Post(pending);
  done.get();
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
    Queue().WaitForPost(std::min(kPumpSlice, timeout - waited));
  }
}

}  // namespace quib
