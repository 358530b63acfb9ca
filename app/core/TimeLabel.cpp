// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/TimeLabel.h"

#include <cmath>

#include "engine/runtime/TextFormat.h"

namespace quib {

std::string TimeLabelText(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  // Hours are not padded and can pass 99: 360000 gives "100:00:00", and 0 gives "0:00:00", not the
  // reset text.
  return Format("%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>((seconds / 60) % 60), static_cast<long long>(seconds % 60));
}

std::int64_t RoundedSeconds(std::int64_t microseconds) {
  // llround rounds halves away from zero: 1500000 gives 2 and -1500000 gives -2.
  return static_cast<std::int64_t>(std::llround(static_cast<double>(microseconds) / 1000000.0));
}

}  // namespace quib
