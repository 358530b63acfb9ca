#pragma once
// The command-line programs' run loop: the component's tasks run on its
// worker while this thread pumps main-thread calls. The first Ctrl+C (or
// SIGTERM, or SIGHUP) stops the run; a second one ends the program at once.

#include <functional>

#include "engine/component/DEVevuzUZU.h"

namespace quib {

// Returns once ended() says the run is over. waitForStop: Ctrl+C waits for
// the worker to finish the output.
void RunInterruptibly(DEVevuzUZU& component, bool waitForStop, const std::function<bool()>& ended);

}  // namespace quib
