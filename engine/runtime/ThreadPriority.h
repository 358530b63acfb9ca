// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Priorities of the engine's worker threads. Lowering is all a worker ever
// needs: idle runs only when nothing else wants the processor, lowest and
// lower raise the thread's nice value by 10 and 5; the others leave it.

namespace quib {

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// Applies the priority to the calling thread; a refusal of the system keeps
// the thread as it is.
void SetCurrentThreadPriority(TThreadPriority priority);

}  // namespace quib
