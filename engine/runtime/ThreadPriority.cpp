// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace quib {
namespace {

void RaiseNice(int step) {
  // Works on the calling thread's id, so only this thread changes. errno is reset because -1 is a
  // valid nice value and only errno tells a failure.
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, thread);
  if (errno != 0) return;
  setpriority(PRIO_PROCESS, thread, current + step);
}

}  // namespace

void SetCurrentThreadPriority(TThreadPriority priority) {
  switch (priority) {
    case tpIdle: {
      // SCHED_IDLE takes a static priority of zero, hence the zeroed parameters.
      const sched_param parameters{};
      pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameters);
      break;
    }
    case tpLowest:
      RaiseNice(10);
      break;
    case tpLower:
      RaiseNice(5);
      break;
    default:
      break;
  }
}

}  // namespace quib
