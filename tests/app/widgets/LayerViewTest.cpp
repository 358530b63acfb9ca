// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QTest>

#include "app/widgets/TLayerView.h"
#include "tests/app/widgets/MouseDrag.h"

namespace quib {
namespace {

// Premultiplied ARGB is filled uniformly, so blending results depend only on the layer alpha.
QImage Filled(QSize size, QColor color) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// The view is 640x480 showing a 320x240 picture. One picture pixel spans two view pixels, so view
// point (40, 40) lies over picture point (20, 20).
struct LayerViewFixture : testing::Test {
  TLayerView View;
  LayerViewFixture() {
    View.resize(640, 480);
    View.SetPicture(Filled({320, 240}, Qt::black));  // shown twice as large
  }
};

TEST_F(LayerViewFixture, LayersBlendWithTheirAlphaOnlyWhileVisible) {
  View.AddLayer(Filled({20, 20}, Qt::white), QRectF(10, 10, 20, 20), 128);
  const auto pixelAt = [&](QPoint at) { return View.grab().toImage().pixelColor(at); };
  // A white layer at alpha 128 over black gives red near 128. The tolerance of 2 absorbs rounding
  // in the blend.
  EXPECT_NEAR(pixelAt({40, 40}).red(), 128, 2);
  View.SetLayerVisible(0, false);
  EXPECT_EQ(pixelAt({40, 40}).red(), 0);
}

TEST_F(LayerViewFixture, DraggedLayerMovesInPicturePixels) {
  View.AddLayer(Filled({20, 20}, Qt::white), QRectF(10, 10, 20, 20), 255);
  View.AddLayer(Filled({20, 20}, Qt::red), QRectF(100, 100, 20, 20), 255);
  // The drag moves the pointer by (-40, +20) view pixels. That is (-20, +10) picture pixels, so
  // the layer goes from (10, 10) to (-10, 20).
  test::Drag(View, {40, 40}, {0, 60});
  EXPECT_EQ(View.Selected(), 0);
  EXPECT_EQ(View.LayerLocation(0), QRectF(-10, 20, 20, 20));  // may leave the picture
  // Shift+Right moves the selected layer 10 picture pixels, from x -10 to 0.
  QTest::keyClick(&View, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(View.LayerLocation(0).topLeft(), QPointF(0, 20));
  // Moving layer 0 one place down swaps it with the red layer. The selection follows the moved
  // layer to index 1.
  View.MoveLayer(0, 1);
  EXPECT_EQ(View.Selected(), 1);
  EXPECT_EQ(View.LayerLocation(0), QRectF(100, 100, 20, 20));
  View.MoveLayer(1, 1);  // already last
  EXPECT_EQ(View.Selected(), 1);
}

// The layer's right edge, picture x 30, sits at view x 60. A 20-pixel view drag is therefore 10
// picture pixels. With Control the opposite side mirrors the change, so the centre (20, 20) stays
// put.
TEST_F(LayerViewFixture, SelectedLayerResizesAtItsFrameAroundItsCentreWithControl) {
  const struct {
    QPointF From, To;
    Qt::KeyboardModifiers Keys;
    QRectF Result;
  } kRows[] = {
      {{60, 40}, {80, 40}, Qt::NoModifier, {10, 10, 30, 20}},       // right edge out by 10 picture pixels
      {{60, 40}, {80, 40}, Qt::ControlModifier, {0, 10, 40, 20}},   // both sides out, the centre stays
      {{60, 40}, {0, 40}, Qt::ControlModifier, {18, 10, 4, 20}},    // never below 2 pixels a side
      {{60, 60}, {70, 70}, Qt::ControlModifier, {5, 5, 30, 30}},    // a corner: both directions
  };
  // One layer is added outside the loop. Each row then resets its place and selection, so the rows
  // stay independent.
  View.AddLayer(Filled({20, 20}, Qt::white), QRectF(10, 10, 20, 20), 255);
  for (const auto& row : kRows) {
    View.SetLayerLocation(0, QRectF(10, 10, 20, 20));
    View.Select(0);
    test::Drag(View, row.From, row.To, row.Keys);
    EXPECT_EQ(View.LayerLocation(0), row.Result) << row.To.x() << " " << row.Keys;
  }
}

}  // namespace
}  // namespace quib
