// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/ExposureTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/core/Rounding.h"

namespace quib {
namespace {

// Keeps the rounded double within int64 range before the cast.
constexpr double KLimit = 1e12;

}  // namespace

TExposureTable::TExposureTable(double exposure) : FExposure(exposure) {
  for (int i = 0; i < 256; ++i) {
    // v is -i*exposure/16384. For exposure 128 and i 128, v is -1, k is round(256*(1-e^-1)) = 162,
    // amount is 162*127/256 = 80, and the value is 208.
    const double v = (i / -128.0) * (exposure / 128.0);
    // Beyond KLimit every amount already clamps the value to 0 or 255.
    const auto k = static_cast<std::int64_t>(std::clamp(RoundHalfEven(256.0 * (1.0 - std::exp(v))), -KLimit, KLimit));
    // The (255-i) weight makes amount 0 at i 255. Negative exposures give a negative k, and llabs
    // turns it into a subtracted amount.
    const std::int64_t amount = std::llabs(k) * (255 - i) / 256;
    const std::int64_t value = exposure >= 0 ? i + amount : i - amount;
    FValues[i] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255));
  }
}

void TExposureTable::Apply(TBgrView frame) const {
  for (int y = 0; y < frame.Height; ++y) {
    std::uint8_t* p = frame.Row(y);
    // Each row is reached through Row(y), and exactly 3*Width bytes are mapped, so B, G and R all
    // go through one table.
    for (std::uint8_t* end = p + 3 * frame.Width; p != end; ++p) *p = FValues[*p];
  }
}

void ExposurePass(TBgrView frame, double exposure) { TExposureTable(exposure).Apply(frame); }

}  // namespace quib
