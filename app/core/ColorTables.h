// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The colour pass: brightness, contrast and saturation as table look-ups.
// The tables depend only on the three values, so an owner that keeps them
// rebuilds them only when a value changes.

#include <array>
#include <cstdint>
#include <vector>

#include "app/core/BgrView.h"

namespace quib {

class TColorTables {
public:
  // brightness 0..512 (256 keeps values), contrast -100..100 (0 keeps values),
  // saturation 0..512 (256 keeps colours; taken into that range).
  TColorTables(int brightness, int contrast, int saturation);

  bool Matches(int brightness, int contrast, int saturation) const;

  // Every pixel in place.
  void Apply(TBgrView frame) const;

  // The steps the pixel table is made of.
  const std::array<std::uint8_t, 256>& ContrastTable() const { return FContrastTable; }
  const std::array<std::uint8_t, 256>& BrightnessTable() const { return FBrightnessTable; }  // after contrast
  const std::array<std::int16_t, 256>& SaturationWeight() const { return FSaturationWeight; }
  // By the sum of a pixel's three channels.
  const std::array<std::int16_t, 766>& SaturationBase() const { return FSaturationBase; }

private:
  static constexpr int MaxSaturation = 512;

  int FBrightness;
  int FContrast;
  int FSaturation;
  std::array<std::uint8_t, 256> FContrastTable;
  std::array<std::uint8_t, 256> FBrightnessTable;
  std::array<std::int16_t, 256> FSaturationWeight;
  std::array<std::int16_t, 766> FSaturationBase;
  // The result for every channel value p of a pixel whose channels sum to s,
  // at [s * 256 + p]: the pixel loop needs three look-ups in one row.
  std::vector<std::uint8_t> FPixelTable;
};

// Builds the tables and runs them once (for a single picture).
void ColorPass(TBgrView frame, int brightness, int contrast, int saturation);

}  // namespace quib
