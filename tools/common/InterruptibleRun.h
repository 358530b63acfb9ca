// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The command-line programs' run loop: the component's tasks run on its
// worker while this thread pumps main-thread calls. The first Ctrl+C (or
// SIGTERM, or SIGHUP) stops the run; a second one ends the program at once.

#include <functional>

#include "engine/component/DEVevuzUZU.h"

namespace quib {

// From now on the first stop signal is kept for the run instead of ending
// the program, so that one that comes while the tasks are made (and their
// files created) still stops the run in order.
void CatchStopSignals();

// Returns once ended() says the run is over; a stop signal caught before
// stops it at once. waitForStop: a stop waits for the worker to finish the
// output. Up to maxParallel tasks run at once.
void RunInterruptibly(DEVevuzUZU& component, bool waitForStop, const std::function<bool()>& ended,
                      int maxParallel = 1);

}  // namespace quib
