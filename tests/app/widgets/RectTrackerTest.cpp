// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "app/widgets/TRectTracker.h"
#include "tests/app/widgets/MouseDrag.h"

namespace quib {
namespace {

struct TrackerFixture : testing::Test {
  TRectTracker Tracker;
  TrackerFixture() {
    Tracker.resize(400, 320);
    Tracker.SetBounds(QRect(20, 30, 360, 288));
    Tracker.SetRect(QRect(40, 50, 100, 80));
  }
};

TEST_F(TrackerFixture, MouseMovesAndResizesInsideTheBounds) {
  const struct {
    QPoint From, To;
    QRect Result;
  } kRows[] = {
      {{90, 90}, {0, 95}, {20, 55, 100, 80}},     // moved past the left edge: size kept
      {{40, 90}, {0, 90}, {20, 50, 120, 80}},     // left edge resized past the view: right edge kept
      {{140, 90}, {500, 90}, {40, 50, 340, 80}},  // right edge out to the view's edge
      {{140, 130}, {41, 51}, {40, 50, 10, 10}},   // corner pulled across: never below 10 pixels
  };
  for (const auto& row : kRows) {
    Tracker.SetRect(QRect(40, 50, 100, 80));
    test::Drag(Tracker, row.From, row.To);
    EXPECT_EQ(Tracker.Rect(), row.Result) << row.To.x();
  }
}

TEST_F(TrackerFixture, ArrowKeysMoveByOneOrTenPixels) {
  QSignalSpy changed(&Tracker, &TRectTracker::Changed);
  QTest::keyClick(&Tracker, Qt::Key_Right);
  QTest::keyClick(&Tracker, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&Tracker, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(&Tracker, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(&Tracker, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Tracker.Rect(), QRect(20, 60, 100, 80));
  EXPECT_EQ(changed.count(), 5);
}

}  // namespace
}  // namespace quib
