// SPDX-License-Identifier: GPL-2.0-or-later
// Views and QImages over 24-bit pixels share the pixels, never copy them.

#include <gtest/gtest.h>

#include <QPainter>

#include "app/core/BgrView.h"
#include "engine/runtime/EngineError.h"

namespace quib {
namespace {

TEST(BgrView, PaintingThroughTheImageChangesTheBitmap) {
  TBitmap24 frame(7, 3);
  QImage image = ImageOver(frame);
  QPainter(&image).fillRect(2, 1, 1, 1, QColor(10, 20, 30));
  const std::uint8_t* p = frame.ScanLine(1) + 3 * 2;
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{30, 20, 10}));
  EXPECT_EQ(ViewOf(image).Row(1), frame.ScanLine(1));
}

TEST(BgrView, OnlyBlueGreenRedImagesHaveViews) {
  QImage argb(4, 4, QImage::Format_ARGB32);
  EXPECT_THROW(ViewOf(argb), EAssertionFailed);
  QImage bgr(4, 4, QImage::Format_BGR888);
  EXPECT_EQ(ViewOf(std::as_const(bgr)).Stride, bgr.bytesPerLine());
}

}  // namespace
}  // namespace quib
