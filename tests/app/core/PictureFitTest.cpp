// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "app/core/PictureFit.h"

namespace quib {
namespace {

TEST(PictureFit, KeepsProportionsCentred) {
  // Each expected rect is the target inset on each side by the rounded half of the margin that the
  // aspect-kept fit leaves: 320x240 into 372x210 fits 280 wide, so the inset is (372 - 280) / 2 =
  // 46.
  const struct {
    QSize Picture, Target;
    QRect Fitted;
  } kFits[] = {
      {{640, 360}, {372, 210}, QRect(0, 0, 372, 210)},   // inward move round(0.375) = 0
      {{320, 240}, {372, 210}, QRect(46, 0, 280, 210)},  // (372 - 280) / 2
      {{400, 100}, {200, 200}, QRect(0, 75, 200, 50)},
      {{100, 100}, {101, 100}, QRect(0, 0, 101, 100)},   // round(0.5) = 0, halves to even
  };
  for (const auto& row : kFits) EXPECT_EQ(FittedRect(row.Picture, row.Target), row.Fitted) << row.Picture.width();
}

}  // namespace
}  // namespace quib
