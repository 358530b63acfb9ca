// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

namespace quib {

// A time (µs) that is not set: no start, no length, no timestamp.
inline constexpr std::int64_t kNoTime = INT64_MIN;

}  // namespace quib
