// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/ColorTables.h"

#include <algorithm>
#include <cmath>

#include "app/core/Rounding.h"

namespace quib {
namespace {

// Contrast stretches or squeezes values about this level, so 170 maps to itself at every contrast.
constexpr int ContrastPivot = 170;

int ClampByte(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, 255)); }

// The factor is 1 at contrast 0. Positive contrast divides by a cosine, giving about 1.41 at 50;
// negative contrast multiplies by one, giving about 0.71 at -50.
double ContrastFactor(int contrast) {
  // At 99 the factor is about 63.7, the steepest value allowed.
  if (contrast == 100) contrast = 99;  // 1 / cos(pi / 2) would be unbounded
  if (contrast > 0) return 1.0 / std::cos(contrast * 0.015707963267948967);
  return std::cos(contrast * 0.015708);
}

}  // namespace

TColorTables::TColorTables(int brightness, int contrast, int saturation)
    : FBrightness(brightness), FContrast(contrast), FSaturation(saturation) {
  const double factor = ContrastFactor(contrast);
  // Each value moves away from or toward the pivot by the factor, is rounded half to even and is
  // clamped. A factor of 1 leaves every value as it is.
  for (int i = 0; i < 256; ++i)
    FContrastTable[i] = static_cast<std::uint8_t>(
        ClampByte(static_cast<std::int64_t>(RoundHalfEven((i - ContrastPivot) * factor + ContrastPivot))));

  for (int i = 0; i < 256; ++i) {
    // At brightness 256, n / 256 is exactly i. At 512, i = 100 gives (51200 + 256 - 512) / 256 =
    // 199. The result indexes the contrast table, so brightness comes before contrast.
    const std::int64_t n = std::int64_t{brightness} * i + 256 - brightness;
    FBrightnessTable[i] = FContrastTable[ClampByte(n / 256)];
  }

  const int sa = std::clamp(saturation, 0, MaxSaturation);
  // The weight is (j + 1) × sa / 256. At sa 256 the base is s/3 - (s/3 + 1) = -1, so base +
  // weight[p] gives back p. At sa 0 every channel becomes the grey average s/3.
  for (int j = 0; j < 256; ++j) FSaturationWeight[j] = static_cast<std::int16_t>((j + 1) * sa / 256);
  for (int s = 0; s < 766; ++s) FSaturationBase[s] = static_cast<std::int16_t>(s / 3 - FSaturationWeight[s / 3]);

  // 766 rows cover the channel sums 0..765 (3 × 255), each with 256 entries.
  FPixelTable.resize(766 * 256);
  for (int s = 0; s < 766; ++s)
    for (int p = 0; p < 256; ++p)
      FPixelTable[s * 256 + p] = FBrightnessTable[ClampByte(FSaturationBase[s] + FSaturationWeight[p])];
}

bool TColorTables::Matches(int brightness, int contrast, int saturation) const {
  return brightness == FBrightness && contrast == FContrast && saturation == FSaturation;
}

void TColorTables::Apply(TBgrView frame) const {
  for (int y = 0; y < frame.Height; ++y) {
    std::uint8_t* p = frame.Row(y);
    for (const std::uint8_t* end = p + 3 * frame.Width; p != end; p += 3) {
      // The channel sum picks the row; each channel then looks up its own value in that same row.
      const std::uint8_t* row = FPixelTable.data() + (p[0] + p[1] + p[2]) * 256;
      p[0] = row[p[0]];
      p[1] = row[p[1]];
      p[2] = row[p[2]];
    }
  }
}

void ColorPass(TBgrView frame, int brightness, int contrast, int saturation) {
  // The tables are built for one call and then thrown away. For repeated frames, keep a
  // TColorTables and test Matches instead.
  TColorTables(brightness, contrast, saturation).Apply(frame);
}

}  // namespace quib
