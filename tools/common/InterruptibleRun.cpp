// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/common/InterruptibleRun.h"

#include <csignal>

#include "engine/runtime/MainThread.h"

namespace quib {
namespace {

// Ctrl+C, a polite kill and a closed terminal all ask for the same orderly stop.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t Interrupted = 0;

void HandleStopSignals(void (*handler)(int)) {
  for (const int signal : kStopSignals) std::signal(signal, handler);
}

// The next stop signal ends the program at once.
void OnInterrupt(int) {
  Interrupted = 1;
  HandleStopSignals(SIG_DFL);
}

}  // namespace

void CatchStopSignals() {
  if (!Interrupted) HandleStopSignals(OnInterrupt);
}

void RunInterruptibly(DEVevuzUZU& component, bool waitForStop, const std::function<bool()>& ended,
                      int maxParallel) {
  CatchStopSignals();
  component.StartTask(maxParallel);
  bool stopping = false;
  WaitPumping([&] {
    if (Interrupted && !stopping) {
      stopping = true;
      component.Stop(waitForStop);
    }
    return ended();
  });
  HandleStopSignals(SIG_DFL);
}

}  // namespace quib
