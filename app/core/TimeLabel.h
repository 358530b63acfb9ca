// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The time labels of the preview pane and the editors.

#include <cstdint>
#include <string>

namespace quib {

// What both labels read when nothing plays.
inline constexpr char kTimeLabelReset[] = "00:00:00";

// Whole seconds as hours (unpadded), two-digit minutes and two-digit
// seconds: 3725 gives "1:02:05". Negative values count as 0.
std::string TimeLabelText(std::int64_t seconds);

// Microseconds to the nearest whole second.
std::int64_t RoundedSeconds(std::int64_t microseconds);

}  // namespace quib
