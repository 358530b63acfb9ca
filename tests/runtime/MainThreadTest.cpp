// SPDX-License-Identifier: GPL-2.0-or-later
#include <atomic>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "engine/runtime/MainThread.h"

namespace quib {
namespace {

// CallInMainThread blocks the worker until the main thread pumps the call, and the wakeup hook
// fires exactly once for the one queued call.
TEST(MainThread, WorkerCallsRunOnTheMainThreadWhileTheWorkerWaits) {
  std::atomic<int> wakeups{0};
  SetMainThreadWakeup([&] { ++wakeups; });
  std::atomic<bool> ranOnMain{false}, workerDone{false};
  std::thread worker([&] {
    CallInMainThread([&] { ranOnMain = IsMainThread(); });
    workerDone = true;
  });
  EXPECT_TRUE(WaitPumping([&] { return workerDone.load(); }, std::chrono::seconds(10)));
  worker.join();
  SetMainThreadWakeup(nullptr);
  EXPECT_TRUE(ranOnMain);
  EXPECT_EQ(wakeups, 1);
}

// An exception thrown by the call on the main thread is rethrown in the waiting worker.
TEST(MainThread, ErrorsOfTheCallReachTheWorker) {
  std::atomic<bool> done{false};
  std::string caught;
  std::thread worker([&] {
    try {
      CallInMainThread([] { throw std::runtime_error("handler failed"); });
    } catch (const std::exception& e) {
      caught = e.what();
    }
    done = true;
  });
  WaitPumping([&] { return done.load(); }, std::chrono::seconds(10));
  worker.join();
  EXPECT_EQ(caught, "handler failed");
}

// On the main thread the call runs inline, so nothing is queued. A wait whose condition never
// turns true returns false after its timeout.
TEST(MainThread, OnTheMainThreadCallsRunAtOnceAndWaitsTimeOut) {
  bool ran = false;
  CallInMainThread([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(ProcessMainThreadCalls(), 0);
  EXPECT_FALSE(WaitPumping([] { return false; }, std::chrono::milliseconds(20)));
}

TEST(MainThread, PumpingOffTheMainThreadIsRefused) {
  // Pumping from any thread but the main one throws.
  std::thread worker([] { EXPECT_THROW(ProcessMainThreadCalls(), std::exception); });
  worker.join();
}

}  // namespace
}  // namespace quib
