#include "tools/common/InterruptibleRun.h"

#include <csignal>

#include "engine/runtime/MainThread.h"

namespace quib {
namespace {

volatile std::sig_atomic_t Interrupted = 0;

void OnInterrupt(int) {
  Interrupted = 1;
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace

void RunInterruptibly(DEVevuzUZU& component, bool waitForStop, const std::function<bool()>& ended,
                      int maxParallel) {
  Interrupted = 0;
  std::signal(SIGINT, OnInterrupt);
  component.StartTask(maxParallel);
  bool stopping = false;
  WaitPumping([&] {
    if (Interrupted && !stopping) {
      stopping = true;
      component.Stop(waitForStop);
    }
    return ended();
  });
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace quib
