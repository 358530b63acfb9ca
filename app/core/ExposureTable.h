// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The exposure pass: one table of 256 values applied to every byte of every
// pixel. A positive exposure lifts dark and middle values, a negative one
// pulls values down towards 0.

#include <array>
#include <cstdint>

#include "app/core/BgrView.h"

namespace quib {

class TExposureTable {
public:
  explicit TExposureTable(double exposure);

  bool Matches(double exposure) const { return exposure == FExposure; }

  void Apply(TBgrView frame) const;

  const std::array<std::uint8_t, 256>& Values() const { return FValues; }

private:
  double FExposure;
  std::array<std::uint8_t, 256> FValues;
};

// Builds the table and runs it once (for a single picture).
void ExposurePass(TBgrView frame, double exposure);

}  // namespace quib
