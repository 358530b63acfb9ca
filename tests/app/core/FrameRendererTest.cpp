// SPDX-License-Identifier: GPL-2.0-or-later
// Rendering a conversion item's colour effects and watermarks into frames.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <thread>

#include "BmpWriter.h"
#include "TestFrames.h"
#include "app/core/Blend.h"
#include "app/core/FrameRenderer.h"
#include "app/core/TextLayer.h"
#include "engine/runtime/EngineError.h"
#include "tests/support/MediaFactory.h"

namespace quib {
namespace {

using test::BytesOf;
using test::FillColor;
using test::FillPattern;
using test::PixelAt;
using test::TempDir;

// Presentation times are in microseconds, so a second is a million; the window cases below sit
// exactly on, or one microsecond either side of, whole-second edges.
constexpr std::int64_t Second = 1000000;

// Builds a white bold size-20 text mark whose blue background box is drawn only when backColorOn
// is set, and whose EndSec of 100 keeps it visible at every pts these tests use.
TWmRec TextMark(const std::string& text, int left, int top, bool backColorOn) {
  TWmRec mark;
  mark.Kind = wkText;
  mark.Text = text;
  mark.Font = {"", 20, fsBold, QColor(255, 255, 255)};
  // Measuring with the same font and text keeps Width and Height equal to the layer the renderer
  // draws; the corner checks in OpaqueTextBoxCoversItsRectangle depend on that rectangle.
  const QSize size = MeasureWatermarkText(mark.Font, text);
  mark.Width = size.width();
  mark.Height = size.height();
  mark.Left = left;
  mark.Top = top;
  mark.TextAlpha = 255;
  mark.BackColor = QColor(0, 0, 255);
  mark.BackColorOn = backColorOn;
  mark.EndSec = 100;
  return mark;
}

// A picture watermark of a solid colour written as a BMP file.
TWmRec PictureMark(const std::string& name, int width, int height, QRgb color, int left, int top) {
  // Each caller passes its own name, so tests with different names write different files in the
  // temp directory.
  const std::string file = TempDir() + name + ".bmp";
  test::WriteBmp(file, width, height, 24, [color](int, int) { return color; });
  TWmRec mark;
  mark.Kind = wkPicture;
  mark.ImageFile = file;
  mark.ImageLeft = left;
  mark.ImageTop = top;
  // Setting ImageWidth and ImageHeight far from the file's real size means any drawing scaled to
  // them would fail PicturesBlendAtTheirOwnSizeInListOrder.
  mark.ImageWidth = width * 3;  // what the editor showed; not used for drawing
  mark.ImageHeight = 1;
  mark.ImageAlpha = 255;
  mark.EndSec = 100;
  return mark;
}

// Uses a new renderer on a freshly patterned frame and returns every byte of it. At 97 pixels a
// row holds 291 colour bytes, so any padding the stride adds is compared as well.
std::vector<std::uint8_t> Rendered(const TlvFilesRecord& item, std::int64_t pts, int width = 97, int height = 41) {
  TBitmap24 frame(width, height);
  FillPattern(frame);
  TFrameRenderer().Render(frame, pts, item);
  return BytesOf(frame);
}

// Gives the "nothing drawn" reference: the same pattern at the same default size as Rendered,
// never rendered.
std::vector<std::uint8_t> Untouched(int width = 97, int height = 41) {
  TBitmap24 frame(width, height);
  FillPattern(frame);
  return BytesOf(frame);
}

// Every item here must leave the frame identical byte for byte: a fresh item, brightness and
// saturation at 256, two empty marks, a text mark with TextAlpha 0, and a text mark relabelled as
// a picture whose image file was never set.
TEST(FrameRenderer, NeutralItemsLeaveFramesBitForBit) {
  const TlvFilesRecord fresh;
  TlvFilesRecord identity;
  // A level of 256 for both still leaves the frame unchanged here, even though NeedsFrameRendering
  // counts a brightness of 256 as a reason to render.
  identity.Brightness = identity.Saturation = 256;
  TlvFilesRecord emptyMarks;
  emptyMarks.WaterMarks.resize(2);
  emptyMarks.WaterMarks[1].Kind = wkPicture;
  TlvFilesRecord invisible;
  invisible.WaterMarks = {TextMark("Quib", 3, 3, true)};
  invisible.WaterMarks[0].TextAlpha = 0;
  TlvFilesRecord wrongKind;
  wrongKind.WaterMarks = {TextMark("Quib", 3, 3, true)};
  wrongKind.WaterMarks[0].Kind = wkPicture;
  const std::initializer_list<const TlvFilesRecord*> items = {&fresh, &identity, &emptyMarks, &invisible, &wrongKind};
  for (const TlvFilesRecord* item : items)
    EXPECT_EQ(Rendered(*item, 2 * Second), Untouched());
}

// The expected frame runs ColorPass and then ExposurePass with the item's values, so the renderer
// must use both passes, with these arguments, in that order.
TEST(FrameRenderer, ColourPassThenExposure) {
  TlvFilesRecord item;
  item.Brightness = 300;
  item.Contrast = 20;
  item.Saturation = 200;
  item.Exposure = 60;
  TBitmap24 expected(97, 41);
  FillPattern(expected);
  ColorPass(ViewOf(expected), 300, 20, 200);
  ExposurePass(ViewOf(expected), 60);
  EXPECT_EQ(Rendered(item, 0), BytesOf(expected));
}

// With only Exposure set, the channels filled with 255 and 0 must keep those values. This shows
// the colour pass is skipped, not run as an identity.
TEST(FrameRenderer, NeutralColourValuesSkipTheirPass) {
  TlvFilesRecord item;
  item.Exposure = 100;  // lifts dark values, keeps 255; the colour pass at 255 would give 254
  TBitmap24 frame(5, 5);
  FillColor(frame, 255, 255, 0);
  TFrameRenderer().Render(frame, 0, item);
  EXPECT_EQ(PixelAt(frame, 2, 2)[0], 255);
  EXPECT_EQ(PixelAt(frame, 2, 2)[2], 0);

  // Once contrast is 1, the expected value is the brightness-table entry at 255 built from (255,
  // 1, 255), so the full colour pass now runs.
  item.Exposure = 0;
  item.Brightness = 255;
  item.Contrast = 1;
  FillColor(frame, 255, 255, 0);
  TFrameRenderer().Render(frame, 0, item);
  EXPECT_EQ(PixelAt(frame, 2, 2)[0], TColorTables(255, 1, 255).BrightnessTable()[255]);
}

// One window case: the mark's whole-second StartSec and EndSec, the pts tried in microseconds, and
// whether anything should be drawn.
struct TWindowCase {
  int StartSec, EndSec;
  std::int64_t Pts;
  bool Drawn;
};

// Lets gtest print a case as readable text in failure messages instead of raw bytes.
void PrintTo(const TWindowCase& c, std::ostream* out) {
  *out << c.StartSec << ".." << c.EndSec << " s at " << c.Pts << " us";
}

class FrameRendererWindow : public testing::TestWithParam<TWindowCase> {};

// A 4×4 white picture at the origin counts as drawn whenever the frame differs from the untouched
// one.
TEST_P(FrameRendererWindow, DrawsOnlyInsideWholeSeconds) {
  const TWindowCase c = GetParam();
  TlvFilesRecord item;
  item.WaterMarks = {PictureMark("window", 4, 4, qRgb(255, 255, 255), 0, 0)};
  item.WaterMarks[0].StartSec = c.StartSec;
  item.WaterMarks[0].EndSec = c.EndSec;
  EXPECT_EQ(Rendered(item, c.Pts) != Untouched(), c.Drawn) << c.Pts;
}

// A window runs from StartSec·10^6 up to, but not including, (EndSec+1)·10^6. For 5..5, pts 5 000
// 000 and 5 999 999 draw, while 4 999 999 and 6 000 000 do not. Pts -999 999 truncates to second
// 0. Pts -1 000 000 and INT64_MIN fall before 0..3, and a start after its end (4..2) never draws.
INSTANTIATE_TEST_SUITE_P(Edges, FrameRendererWindow,
                         testing::Values(TWindowCase{5, 5, 5 * Second - 1, false}, TWindowCase{5, 5, 5 * Second, true},
                                         TWindowCase{5, 5, 6 * Second - 1, true}, TWindowCase{5, 5, 6 * Second, false},
                                         TWindowCase{40, 50, 40 * Second, true},
                                         TWindowCase{40, 50, 50 * Second + 999999, true},
                                         TWindowCase{40, 50, 51 * Second, false},
                                         TWindowCase{0, 0, -Second + 1, true},  // truncates towards zero
                                         TWindowCase{0, 3, -Second, false},
                                         TWindowCase{0, 3, INT64_MIN, false}, TWindowCase{4, 2, 3 * Second, false}));

// Each pixel is checked against the alpha the same mark's RenderTextLayer gives there. Where that
// alpha is 0 the grey 60 stays. At full cover, white over 60 gives (60 + 255·255)/256 = 254.
// Partial cover only has to be no darker than 60.
TEST(FrameRenderer, TextChangesPixelsOnlyWhereGlyphsAre) {
  TlvFilesRecord item;
  item.WaterMarks = {TextMark("Quib 42", 10, 6, false)};
  const TWmRec& mark = item.WaterMarks[0];
  const QImage layer = RenderTextLayer(mark);
  TBitmap24 frame(160, 60);
  FillColor(frame, 60, 60, 60);
  TFrameRenderer().Render(frame, 0, item);
  int glyphPixels = 0;
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) {
      const bool inBox = x >= mark.Left && x < mark.Left + mark.Width && y >= mark.Top && y < mark.Top + mark.Height;
      const int cover = inBox ? qAlpha(layer.pixel(x - mark.Left, y - mark.Top)) : 0;
      const std::uint8_t* p = PixelAt(frame, x, y);
      if (cover == 0) {
        ASSERT_EQ(p[0], 60) << x << ", " << y;
      } else if (cover == 255) {
        ASSERT_EQ(p[0], (60 + 255 * 255) / 256) << x << ", " << y;
        ++glyphPixels;
      } else {
        ASSERT_GE(p[0], 60) << x << ", " << y;  // faint edges may round back to the frame
      }
    }
  // More than 30 fully covered pixels shows the text was really drawn, not left out everywhere.
  EXPECT_GT(glyphPixels, 30);
}

// With BackColorOn set, the whole Width×Height box takes blue at TextAlpha 128: (0·128 +
// 255·128)/256 = 127.5, which truncates to 127 at both corners. The pixels just outside the box
// stay 0.
TEST(FrameRenderer, OpaqueTextBoxCoversItsRectangle) {
  TlvFilesRecord item;
  item.WaterMarks = {TextMark("Quib", 5, 4, true)};
  const TWmRec& mark = item.WaterMarks[0];
  // mark still refers to this element, since nothing is added to the vector after it was taken.
  item.WaterMarks[0].TextAlpha = 128;
  TBitmap24 frame(120, 50);
  FillColor(frame, 0, 0, 0);
  TFrameRenderer().Render(frame, 0, item);
  EXPECT_EQ(PixelAt(frame, mark.Left, mark.Top)[0], 127);  // blue background at alpha 128 over black
  EXPECT_EQ(PixelAt(frame, mark.Left + mark.Width - 1, mark.Top + mark.Height - 1)[0], 127);
  EXPECT_EQ(PixelAt(frame, mark.Left - 1, mark.Top)[0], 0);
  EXPECT_EQ(PixelAt(frame, mark.Left + mark.Width, mark.Top + mark.Height)[0], 0);
}

// A mark at top -10 must equal the same mark at top 0 moved up ten rows: row y of b matches row
// y+10 of a for every row that both frames hold. The inequality confirms text was drawn and
// clipped, not left out of both.
TEST(FrameRenderer, TextAboveTheFrameLosesItsTopRows) {
  TlvFilesRecord atTop, above;
  atTop.WaterMarks = {TextMark("Quib", 7, 0, false)};
  above.WaterMarks = {TextMark("Quib", 7, -10, false)};
  TBitmap24 a(100, 60), b(100, 60);
  FillColor(a, 30, 30, 30);
  FillColor(b, 30, 30, 30);
  TFrameRenderer().Render(a, 0, atTop);
  TFrameRenderer().Render(b, 0, above);
  EXPECT_NE(BytesOf(a), BytesOf(b));
  for (int y = 0; y + 10 < a.Height(); ++y)
    ASSERT_EQ(std::vector<std::uint8_t>(b.ScanLine(y), b.ScanLine(y) + b.Stride()),
              std::vector<std::uint8_t>(a.ScanLine(y + 10), a.ScanLine(y + 10) + a.Stride()))
        << "row " << y;
}

// The 6×4 red picture covers x 2..7, y 1..4, so (2,1) and (7,4) are red and (8,1) is not. The 3×3
// blue picture covers x 4..6, y 2..4. At full alpha a channel reaches (0 + 255·255)/256 = 254, and
// blue drawn later over red takes red back to (254 + 0·255)/256 = 0.
TEST(FrameRenderer, PicturesBlendAtTheirOwnSizeInListOrder) {
  TlvFilesRecord item;
  item.WaterMarks = {PictureMark("below", 6, 4, qRgb(255, 0, 0), 2, 1),
                     PictureMark("above", 3, 3, qRgb(0, 0, 255), 4, 2)};
  TBitmap24 frame(11, 7);
  FillColor(frame, 0, 0, 0);
  TFrameRenderer().Render(frame, 0, item);
  EXPECT_EQ(PixelAt(frame, 2, 1)[2], 254);  // red, first picture
  EXPECT_EQ(PixelAt(frame, 7, 4)[2], 254);
  EXPECT_EQ(PixelAt(frame, 8, 1)[2], 0);    // right of the first picture
  EXPECT_EQ(PixelAt(frame, 4, 2)[0], 254);  // blue drawn over red
  EXPECT_EQ(PixelAt(frame, 4, 2)[2], 0);
  EXPECT_EQ(PixelAt(frame, 6, 4)[0], 254);
}

TEST(FrameRenderer, PngTransparencyLeavesTheFrameAlone) {
  // The 1×1 BMP only fills in the mark's other fields; ImageFile is then pointed at the PNG
  // written below.
  TWmRec mark = PictureMark("opaque", 1, 1, qRgb(0, 0, 0), 0, 0);
  mark.ImageFile = TempDir() + "holed.png";
  QImage picture(2, 1, QImage::Format_ARGB32);
  picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
  picture.setPixel(1, 0, qRgba(255, 255, 255, 255));
  ASSERT_TRUE(picture.save(QString::fromStdString(mark.ImageFile), "PNG"));
  TlvFilesRecord item;
  item.WaterMarks = {mark};
  TBitmap24 frame(3, 1);
  FillColor(frame, 40, 40, 40);
  // Pixel 0 is fully transparent and keeps 40. Pixel 1 is opaque white and gives (40 +
  // 255·255)/256 = 254. Pixel 2 lies past the 2-pixel picture.
  TFrameRenderer().Render(frame, 0, item);
  EXPECT_EQ(PixelAt(frame, 0, 0)[1], 40);
  EXPECT_EQ(PixelAt(frame, 1, 0)[1], (40 + 255 * 255) / 256);
  EXPECT_EQ(PixelAt(frame, 2, 0)[1], 40);
}

// A 120×50 white picture over a 97×41 frame must change every colour byte to (old + 255·255)/256.
// The bytes past Width·3 in each row keep their old values, so drawing is clipped to the frame on
// both axes.
TEST(FrameRenderer, PictureLargerThanFrameCoversItAndNothingElse) {
  TlvFilesRecord item;
  item.WaterMarks = {PictureMark("large", 120, 50, qRgb(255, 255, 255), 0, 0)};
  TBitmap24 frame(97, 41);
  FillPattern(frame);
  const std::vector<std::uint8_t> before = BytesOf(frame);
  TFrameRenderer().Render(frame, 0, item);
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Stride(); ++x) {
      const int old = before[y * frame.Stride() + x];
      ASSERT_EQ(frame.ScanLine(y)[x], x < frame.Width() * 3 ? (old + 255 * 255) / 256 : old);
    }
}

// Left 97 and top 41 are one past the last column and row, so the clipped rectangles are empty.
TEST(FrameRenderer, PictureOutsideTheFrameChangesNothing) {
  TlvFilesRecord right, below;
  right.WaterMarks = {PictureMark("right", 8, 8, qRgb(255, 255, 255), 97, 0)};
  below.WaterMarks = {PictureMark("below", 8, 8, qRgb(255, 255, 255), 0, 41)};
  EXPECT_EQ(Rendered(right, 0), Untouched());
  EXPECT_EQ(Rendered(below, 0), Untouched());
}

// A missing file makes Render throw EEngineError. After the file is written as an 8-bit BMP, the
// same renderer must draw it: 4×4 white at the origin gives 254 at (3,3) and leaves 0 at (4,3).
// The failed call therefore left nothing behind that spoils the next frame.
TEST(FrameRenderer, UnreadablePictureRaisesAndTheNextFrameStartsAfresh) {
  TlvFilesRecord item;
  item.WaterMarks = {PictureMark("late", 4, 4, qRgb(255, 255, 255), 0, 0)};
  const std::string file = item.WaterMarks[0].ImageFile;
  std::filesystem::remove(file);
  TFrameRenderer renderer;
  TBitmap24 frame(20, 10);
  EXPECT_THROW(renderer.Render(frame, 0, item), EEngineError);
  test::WriteBmp(file, 4, 4, 8, [](int, int) { return qRgb(255, 255, 255); });
  FillColor(frame, 0, 0, 0);
  renderer.Render(frame, 0, item);
  EXPECT_EQ(PixelAt(frame, 3, 3)[1], 254);
  EXPECT_EQ(PixelAt(frame, 4, 3)[1], 0);
}

// One renderer is reused across each edit to colour values, text, font colour and the mark list.
// After every edit its output must equal a new renderer's, so whatever it keeps from an earlier
// item must follow the changes.
TEST(FrameRenderer, KeptTablesAndTextFollowEdits) {
  TlvFilesRecord item;
  item.Brightness = 320;
  item.Exposure = -30;
  item.WaterMarks = {TextMark("First", 2, 2, false)};
  TFrameRenderer renderer;
  TBitmap24 frame(120, 50);
  FillPattern(frame);
  renderer.Render(frame, 0, item);

  // Unary plus turns each captureless lambda into a plain function pointer, giving the braced list
  // one element type to deduce.
  const auto edits = {
      +[](TlvFilesRecord& i) { i.Brightness = 200; },
      +[](TlvFilesRecord& i) { i.Saturation = 10; },
      +[](TlvFilesRecord& i) { i.Exposure = 90; },
      +[](TlvFilesRecord& i) { i.WaterMarks[0].Text = "Second"; },
      +[](TlvFilesRecord& i) { i.WaterMarks[0].Font.Color = Qt::yellow; },
      +[](TlvFilesRecord& i) { i.WaterMarks.push_back(TextMark("Third", 20, 20, true)); },
  };
  for (auto edit : edits) {
    edit(item);
    FillPattern(frame);
    renderer.Render(frame, 0, item);
    ASSERT_EQ(BytesOf(frame), Rendered(item, 0, 120, 50));
  }
}

// Text drawn on a separate thread must give the same bytes as on the test's own thread and must
// differ from the untouched frame. Contrast 30 adds a colour pass as well.
TEST(FrameRenderer, RendersTextOnAWorkerThread) {
  TlvFilesRecord item;
  item.Contrast = 30;
  item.WaterMarks = {TextMark("Worker", 1, 1, false)};
  std::vector<std::uint8_t> onWorker;
  std::thread([&] { onWorker = Rendered(item, 0); }).join();
  EXPECT_EQ(onWorker, Rendered(item, 0));
  EXPECT_NE(onWorker, Untouched());
}

// A named change made to a fresh item, and whether NeedsFrameRendering should then answer true.
struct TNeedCase {
  const char* Name;
  void (*Apply)(TlvFilesRecord&);
  bool Needed;
};

// Any colour value moved off its fresh default counts. An empty mark does not, and neither does a
// text mark that carries only an image path. A picture mark with a path counts even behind an
// empty first mark, so marks after the first are looked at too.
TEST(FrameRenderer, NeedsRenderingOnlyWhenSomethingCanChange) {
  const TNeedCase cases[] = {
      {"fresh item", [](TlvFilesRecord&) {}, false},
      {"brightness", [](TlvFilesRecord& i) { i.Brightness = 256; }, true},
      {"contrast", [](TlvFilesRecord& i) { i.Contrast = -1; }, true},
      {"saturation", [](TlvFilesRecord& i) { i.Saturation = 0; }, true},
      {"exposure", [](TlvFilesRecord& i) { i.Exposure = 1; }, true},
      {"empty watermark", [](TlvFilesRecord& i) { i.WaterMarks.resize(1); }, false},
      {"text", [](TlvFilesRecord& i) { i.WaterMarks.resize(1);
         i.WaterMarks[0].Text = "a"; }, true},
      {"picture path on a text mark",
       [](TlvFilesRecord& i) { i.WaterMarks.resize(1);
         i.WaterMarks[0].ImageFile = "/a.bmp"; }, false},
      {"picture after an empty first mark",
       [](TlvFilesRecord& i) {
         i.WaterMarks.resize(2);
         i.WaterMarks[1].Kind = wkPicture;
         i.WaterMarks[1].ImageFile = "/a.bmp";
       },
       true},
  };
  // Each case starts from a new item, so no change carries over into the next case.
  for (const TNeedCase& c : cases) {
    TlvFilesRecord item;
    c.Apply(item);
    EXPECT_EQ(NeedsFrameRendering(item), c.Needed) << c.Name;
  }
}

}  // namespace
}  // namespace quib
