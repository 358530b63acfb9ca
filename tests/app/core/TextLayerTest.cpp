// SPDX-License-Identifier: GPL-2.0-or-later
// Text boxes of text watermarks drawn with the platform's fonts.

#include <gtest/gtest.h>

#include <QImage>

#include <thread>

#include "app/core/TextLayer.h"

namespace quib {
namespace {

// A mark whose box is exactly its measured text: white 26-point text in the default face, fully
// opaque, with a green backing drawn only when backColorOn is set.
TWmRec TextMark(const std::string& text, bool backColorOn) {
  TWmRec mark;
  mark.Text = text;
  mark.Font = {"", 26, 0, QColor(255, 255, 255)};
  const QSize size = MeasureWatermarkText(mark.Font, text);
  mark.Width = size.width();
  mark.Height = size.height();
  mark.BackColor = QColor(0, 128, 0);
  mark.BackColorOn = backColorOn;
  mark.TextAlpha = 255;
  return mark;
}

// Counts the pixels the predicate accepts; each bool adds 0 or 1.
int CountPixels(const QImage& layer, const std::function<bool(QRgb)>& test) {
  int count = 0;
  for (int y = 0; y < layer.height(); ++y)
    for (int x = 0; x < layer.width(); ++x) count += test(layer.pixel(x, y));
  return count;
}

// Point sizes become pixels at 96 dpi and are rounded: 26 * 96 / 72 = 34.67 gives 35, and 7 gives
// 9.33, so 9.
TEST(TextLayer, FontTakesSizeInPointsAtNinetySixDpiAndStyles) {
  const QFont font = WatermarkFont({"DejaVu Serif", 26, fsBold | fsUnderline, Qt::red});
  EXPECT_EQ(font.pixelSize(), 35);
  EXPECT_EQ(font.family(), "DejaVu Serif");
  EXPECT_TRUE(font.bold());
  EXPECT_FALSE(font.italic());
  EXPECT_TRUE(font.underline());
  EXPECT_FALSE(font.strikeOut());
  EXPECT_EQ(WatermarkFont({"", 7, fsItalic | fsStrikeOut, Qt::red}).pixelSize(), 9);
  EXPECT_TRUE(WatermarkFont({"", 7, fsItalic | fsStrikeOut, Qt::red}).strikeOut());
}

// Longer text widens the box without changing its height; a larger size raises the height.
TEST(TextLayer, MeasureGrowsWithTextAndSize) {
  const QSize small = MeasureWatermarkText({"", 12, 0, Qt::black}, "Quib");
  const QSize longer = MeasureWatermarkText({"", 12, 0, Qt::black}, "Quib Quib");
  const QSize large = MeasureWatermarkText({"", 40, 0, Qt::black}, "Quib");
  EXPECT_GT(small.width(), 0);
  EXPECT_GT(small.height(), 0);
  EXPECT_GT(longer.width(), small.width());
  EXPECT_EQ(longer.height(), small.height());
  EXPECT_GT(large.height(), small.height());
}

// Without backing, only glyph pixels are set: the corner is fully transparent, more than 20 pixels
// are pure white text, and clear pixels outnumber them.
TEST(TextLayer, TransparentBoxHoldsOnlyTheGlyphs) {
  const QImage layer = RenderTextLayer(TextMark("Quib 123", false));
  ASSERT_EQ(layer.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(layer.pixel(0, 0), 0u);  // empty corner
  const int solid = CountPixels(layer, [](QRgb p) { return p == qRgb(255, 255, 255); });
  const int clear = CountPixels(layer, [](QRgb p) { return qAlpha(p) == 0; });
  EXPECT_GT(solid, 20);
  EXPECT_GT(clear, solid);
}

// With backing, every pixel is opaque and over half are the back colour, with the text still drawn
// on top.
TEST(TextLayer, OpaqueBoxIsFilledWithBackColour) {
  const QImage layer = RenderTextLayer(TextMark("Quib 123", true));
  EXPECT_EQ(CountPixels(layer, [](QRgb p) { return qAlpha(p) != 255; }), 0);
  const int back = CountPixels(layer, [](QRgb p) { return p == qRgb(0, 128, 0); });
  EXPECT_GT(back, layer.width() * layer.height() / 2);
  EXPECT_GT(CountPixels(layer, [](QRgb p) { return p == qRgb(255, 255, 255); }), 20);
}

// A zero width or a negative height yields a null image instead of a layer.
TEST(TextLayer, BoxWithoutAreaIsNull) {
  TWmRec mark = TextMark("Quib", true);
  mark.Width = 0;
  EXPECT_TRUE(RenderTextLayer(mark).isNull());
  mark = TextMark("Quib", true);
  mark.Height = -4;
  EXPECT_TRUE(RenderTextLayer(mark).isNull());
}

// Halving the width crops the same drawing rather than laying it out or scaling it again: the half
// layer equals the left part of the whole one.
TEST(TextLayer, TextIsCutByTheBox) {
  TWmRec mark = TextMark("Quib", false);
  const QImage whole = RenderTextLayer(mark);
  mark.Width /= 2;
  const QImage half = RenderTextLayer(mark);
  EXPECT_EQ(half, whole.copy(0, 0, mark.Width, mark.Height));
}

// Only what changes the box's pixels makes layers differ: text, face, size, style, colour, box
// size and the backing switch. Position, opacity and times do not, and the back colour counts only
// with backing on.
TEST(TextLayer, SameLayerComparesWhatTheBoxShows) {
  const TWmRec base = TextMark("Quib", false);
  const struct {
    const char* Change;
    std::function<void(TWmRec&)> Apply;
    bool Same;
  } cases[] = {
      {"text", [](TWmRec& m) { m.Text = "Quid"; }, false},
      {"face", [](TWmRec& m) { m.Font.Name = "DejaVu Serif"; }, false},
      {"size", [](TWmRec& m) { m.Font.Size = 27; }, false},
      {"style", [](TWmRec& m) { m.Font.Style = fsItalic; }, false},
      {"colour", [](TWmRec& m) { m.Font.Color = Qt::red; }, false},
      {"width", [](TWmRec& m) { m.Width += 1; }, false},
      {"height", [](TWmRec& m) { m.Height -= 1; }, false},
      {"background on", [](TWmRec& m) { m.BackColorOn = true; }, false},
      {"unused back colour", [](TWmRec& m) { m.BackColor = Qt::red; }, true},
      {"position", [](TWmRec& m) { m.Left = 50;
         m.Top = -3; }, true},
      {"opacity and time", [](TWmRec& m) { m.TextAlpha = 9;
         m.StartSec = 4; }, true},
  };
  for (const auto& c : cases) {
    TWmRec changed = base;
    c.Apply(changed);
    EXPECT_EQ(SameTextLayer(base, changed), c.Same) << c.Change;
  }
  // Once both have backing, a different back colour makes them differ.
  TWmRec on = base, onOther = base;
  on.BackColorOn = onOther.BackColorOn = true;
  onOther.BackColor = Qt::red;
  EXPECT_FALSE(SameTextLayer(on, onOther));
}

// Drawing on another thread gives the same image as drawing on this one.
TEST(TextLayer, WorkerThreadDrawsTheSameText) {
  const TWmRec mark = TextMark("Quib on a worker", false);
  QImage onWorker;
  std::thread([&] { onWorker = RenderTextLayer(mark); }).join();
  EXPECT_EQ(onWorker, RenderTextLayer(mark));
}

}  // namespace
}  // namespace quib
