// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Rounding to the nearest integer with halves to even, whatever the
// floating-point rounding mode of the thread.

#include <cmath>

namespace quib {

inline double RoundHalfEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction < 0.5) return below;
  if (fraction > 0.5) return below + 1;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

}  // namespace quib
