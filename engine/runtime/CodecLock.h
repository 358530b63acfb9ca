// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The process-wide codec lock: every codec open and close and every reading of
// stream information, by transcoders, the prober and players, on any thread,
// holds it. It is re-entrant.

#include <mutex>

namespace quib {

std::recursive_mutex& CodecLock();

using TCodecLockGuard = std::lock_guard<std::recursive_mutex>;

}  // namespace quib
