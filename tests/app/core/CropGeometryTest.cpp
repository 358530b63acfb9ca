// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "app/core/CropGeometry.h"
#include "app/core/PictureFit.h"

namespace quib {
namespace {

// Each view margin is scaled by video size over view size. For example, 5 at 360 of 720 gives 10,
// 1 at 352 of 1280 gives 3.636, expected as 4, and 7 at 200 of 300 gives 10.5, expected as 10.
// Every expected value is even.
TEST(CropGeometry, ViewMarginsScaleToEvenVideoMargins) {
  const struct {
    TCropMargins View;
    QSize Video, ViewSize;
    // The margins expected in video pixels.
    TCropMargins Video_;
  } kRows[] = {
      {{5, 0, 3, 0}, {720, 576}, {360, 288}, {10, 0, 6, 0}},
      {{1, 0, 0, 0}, {1280, 720}, {352, 198}, {4, 0, 0, 0}},  // round(3.636)
      {{0, 0, 13, 7}, {640, 480}, {320, 240}, {0, 0, 26, 14}},
      {{0, 0, 7, 0}, {300, 200}, {200, 100}, {0, 0, 10, 0}},  // 10.5 rounds to 10
  };
  for (const auto& row : kRows) EXPECT_EQ(VideoMargins(row.View, row.Video, row.ViewSize), row.Video_);
}

TEST(CropGeometry, ViewOfAWideVideoInItsArea) {
  // 1280x720 is limited by the area's width: 720 * 352 / 1280 = 198, which fits under 288.
  EXPECT_EQ(FittedRect({1280, 720}, {352, 288}).size(), QSize(352, 198));
}

TEST(CropGeometry, RectangleAndMarginsAgree) {
  const QRect view(20, 30, 360, 288);
  const TCropMargins margins{5, 7, 3, 11};
  const QRect rect = RectOfMargins(view, margins);
  EXPECT_EQ(ViewMargins(rect, view), margins);
  // A rectangle beyond the view on every side gives zero margins, so margins never go negative.
  EXPECT_EQ(ViewMargins(view.adjusted(-4, -4, 4, 4), view), TCropMargins{});
}

TEST(CropGeometry, MovedRectangleStaysInsideWithItsSize) {
  const QRect view(20, 30, 360, 288);
  const struct {
    QRect Dragged, Kept;
  } kRows[] = {
      {{10, 50, 100, 80}, {20, 50, 100, 80}},
      {{300, 50, 100, 80}, {280, 50, 100, 80}},
      {{40, 0, 100, 80}, {40, 30, 100, 80}},
      {{40, 300, 100, 80}, {40, 238, 100, 80}},
  };
  // The view spans x 20 to 380 and y 30 to 318. A rectangle is shifted back without resizing: x
  // 300 with width 100 becomes 280, and y 300 with height 80 becomes 238. The streamed x
  // identifies a failing row.
  for (const auto& row : kRows) EXPECT_EQ(KeepMovedInside(row.Dragged, view), row.Kept) << row.Dragged.x();
}

TEST(CropGeometry, ResizedRectangleKeepsTheHeldEdge) {
  const QRect view(20, 30, 360, 288);
  const QRect pressed(40, 50, 100, 80);
  const struct {
    QRect Dragged, Kept;
  } kRows[] = {
      {{0, 50, 140, 80}, {20, 50, 120, 80}},     // left edge past the view: right edge kept
      {{40, 50, 400, 80}, {40, 50, 340, 80}},    // right edge past the view
      {{135, 50, 5, 80}, {130, 50, 10, 80}},     // left edge dragged too far right
      {{40, 50, 100, 3}, {40, 50, 100, 10}},     // bottom dragged too far up
  };
  // The edge opposite the dragged one stays where it was pressed. With the right edge at 140, the
  // left edge is clamped to 20 or stopped at 130, keeping at least 10 pixels. The bottom is held
  // at height 10.
  for (const auto& row : kRows) EXPECT_EQ(KeepResizedInside(row.Dragged, pressed, view), row.Kept) << row.Dragged.x();
}

TEST(CropGeometry, SpinEditsNeverShrinkBelowTenPixels) {
  // The same step up is accepted or refused depending on the first argument: 4 to 5 passes with
  // 11, and 5 to 6 is refused with 10. Lowering 5 to 4 is accepted, and -1 becomes 0.
  EXPECT_EQ(AcceptedMargin(11, 4, 5), 5);
  EXPECT_EQ(AcceptedMargin(10, 5, 6), std::nullopt);
  EXPECT_EQ(AcceptedMargin(10, 5, 4), 4);
  EXPECT_EQ(AcceptedMargin(100, 0, -1), 0);
}

TEST(CropGeometry, ZoomTextRules) {
  const struct {
    const char* Stored;
    int Index;
    const char* AfterOk;
  } kRows[] = {{"lbox", 1, "lbox"}, {"full", 0, "full"}, {"center", 0, "full"},
               {"orig", -1, "orig"}, {"cent", -1, "cent"}};
  // "center" selects entry 0 and is saved as "full". Unknown texts select -1 and keep their stored
  // text after OK.
  for (const auto& row : kRows) {
    EXPECT_EQ(ZoomSelectorIndex(row.Stored), row.Index) << row.Stored;
    EXPECT_EQ(ZoomModeAfterCrop(ZoomSelectorIndex(row.Stored), row.Stored), row.AfterOk) << row.Stored;
  }
}

}  // namespace
}  // namespace quib
