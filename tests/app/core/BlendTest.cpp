// SPDX-License-Identifier: GPL-2.0-or-later
// Blending pictures and layers into frames at any position.

#include <gtest/gtest.h>

#include <QImage>

#include "TestFrames.h"
#include "app/core/Blend.h"

namespace quib {
namespace {

using test::BytesOf;
using test::FillPattern;

// Checks every byte of the frame: covered pixels follow the formula with the
// source pixel under them, the rest (padding too) is unchanged.
void ExpectBlended(const std::vector<std::uint8_t>& before, TBitmap24& frame, const TBitmap24& source, int x,
                   int y, int alpha) {
  // Walks every byte up to Stride, so the padding past Width*3 is checked too, and compares each
  // byte with its value saved in before, not with the blended frame.
  for (int row = 0; row < frame.Height(); ++row)
    for (int byte = 0; byte < frame.Stride(); ++byte) {
      const int old = before[row * frame.Stride() + byte];
      // sx is the source column under this byte's pixel and sy the source row; a negative
      // placement pushes them forward, so at x = -2 frame column 0 reads source column 2.
      const int sx = byte / 3 - x, sy = row - y;
      const bool covered = byte < frame.Width() * 3 && sx >= 0 && sx < source.Width() && sy >= 0 &&
                           sy < source.Height();
      // With alpha 200, an old byte 100 under a source byte 50 gives (100*56 + 50*200)/256 =
      // 15600/256, truncated to 60; the source byte is the same channel (byte % 3) of pixel sx.
      const int expected = covered ? (old * (256 - alpha) + source.ScanLine(sy)[3 * sx + byte % 3] * alpha) / 256 : old;
      ASSERT_EQ(frame.ScanLine(row)[byte], expected) << "byte " << byte << " of row " << row;
    }
}

// Size of the source and where its top-left corner lands in the 13x9 frame; either coordinate may
// be negative or lie past the frame.
struct TPlace {
  int SourceWidth, SourceHeight, X, Y;
};

// Lets GoogleTest print a placement as "4x3 at 2,1" in failure messages.
void PrintTo(const TPlace& p, std::ostream* out) {
  *out << p.SourceWidth << "x" << p.SourceHeight << " at " << p.X << "," << p.Y;
}

class BlendPlacement : public testing::TestWithParam<TPlace> {};

TEST_P(BlendPlacement, CoversExactlyTheOverlap) {
  const TPlace place = GetParam();
  TBitmap24 frame(13, 9), source(place.SourceWidth, place.SourceHeight);
  FillPattern(frame, 1);
  FillPattern(source, 2);
  const std::vector<std::uint8_t> before = BytesOf(frame);
  Blend(ViewOf(frame), ViewOf(std::as_const(source)), place.X, place.Y, 200);
  ExpectBlended(before, frame, source, place.X, place.Y, 200);
}

// {4,3,11,7} covers only frame columns 11-12 and rows 7-8, {4,3,9,6} ends exactly at 13 and 9, and
// the last placement lies far outside on both axes, so no byte may change there.
INSTANTIATE_TEST_SUITE_P(Places, BlendPlacement,
                         testing::Values(TPlace{4, 3, 2, 1},       // inside
                                         TPlace{4, 3, 0, 0},       // at the corner
                                         TPlace{4, 3, -2, 0},      // cut on the left
                                         TPlace{4, 3, 0, -2},      // cut at the top
                                         TPlace{4, 3, -3, -2},     // both
                                         TPlace{4, 3, 11, 7},      // cut on the right and bottom
                                         TPlace{4, 3, 9, 6},       // touching the right and bottom edges
                                         TPlace{20, 15, 0, 0},     // larger than the frame
                                         TPlace{20, 15, -4, -3},   // larger and shifted
                                         TPlace{4, 3, 13, 0},      // right of the frame
                                         TPlace{4, 3, 0, 9},       // below the frame
                                         TPlace{4, 3, -4, 0},      // left of the frame
                                         TPlace{4, 3, 0, -3},      // above the frame
                                         TPlace{4, 3, -2000000000, 2000000000}));

// Checked on the last byte of the 3x2 frame: alpha 128 over 0 with source 255 gives 32640/256 =
// 127; alpha 255 gives 65025/256 = 254, so full opacity stops one short of the source; 300 acts as
// 255 and -5 as 0.
TEST(Blend, OpacityEnds) {
  const struct {
    int Alpha, Dest, Source, Out;
  } cases[] = {{0, 77, 200, 77}, {128, 0, 255, 127}, {255, 0, 255, 254}, {255, 255, 0, 0},
               {300, 0, 255, 254}, {-5, 77, 200, 77}};
  for (const auto& c : cases) {
    TBitmap24 frame(3, 2), source(3, 2);
    test::FillColor(frame, c.Dest, c.Dest, c.Dest);
    test::FillColor(source, c.Source, c.Source, c.Source);
    Blend(ViewOf(frame), ViewOf(std::as_const(source)), 0, 0, c.Alpha);
    EXPECT_EQ(frame.ScanLine(1)[5], c.Out) << "alpha " << c.Alpha;
  }
}

TEST(BlendLayer, TransparentPixelsKeepTheFrameAndOpaqueOnesBlend) {
  QImage layer(3, 1, QImage::Format_ARGB32_Premultiplied);
  auto* pixels = reinterpret_cast<QRgb*>(layer.scanLine(0));
  pixels[0] = qRgba(0, 0, 0, 0);
  pixels[1] = qRgba(10, 250, 100, 255);
  pixels[2] = qRgba(100, 0, 50, 128);  // half covered, premultiplied
  TBitmap24 frame(3, 1);
  test::FillColor(frame, 40, 80, 200);
  BlendLayer(ViewOf(frame), layer, 0, 0, 192);
  // blend is the Blend formula at alpha 192; laid puts a premultiplied pixel of alpha 128 over the
  // frame, letting 127/255 of the frame through, rounded. For blue, 50 over 40 gives 50 + 5207/255
  // = 70, then blend(40, 70) = 16000/256 = 62.
  const auto blend = [](int d, int s) { return (d * 64 + s * 192) / 256; };
  const auto laid = [](int over, int d) { return over + (d * 127 + 127) / 255; };
  const std::uint8_t* p = frame.ScanLine(0);
  // Frame bytes run blue, green, red, so the layer's blue lands in byte 0 of each pixel.
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{40, 80, 200}));
  EXPECT_EQ((std::vector<int>{p[3], p[4], p[5]}), (std::vector<int>{blend(40, 100), blend(80, 250), blend(200, 10)}));
  EXPECT_EQ((std::vector<int>{p[6], p[7], p[8]}),
            (std::vector<int>{blend(40, laid(50, 40)), blend(80, laid(0, 80)), blend(200, laid(100, 200))}));
}

// An opaque layer at opacity 255 must give the same bytes as Blend of a bitmap of that colour at
// the same place, here cut on the right and at the top of the 10x4 frame. FillColor takes bytes in
// blue, green, red order, which is why 199,99,9 matches qRgb(9,99,199).
TEST(BlendLayer, ClipsLikeBlend) {
  QImage layer(6, 5, QImage::Format_ARGB32_Premultiplied);
  layer.fill(qRgb(9, 99, 199));
  TBitmap24 frame(10, 4), expected(10, 4), source(6, 5);
  FillPattern(frame);
  FillPattern(expected);
  test::FillColor(source, 199, 99, 9);
  BlendLayer(ViewOf(frame), layer, 7, -2, 255);
  Blend(ViewOf(expected), ViewOf(std::as_const(source)), 7, -2, 255);
  EXPECT_EQ(BytesOf(frame), BytesOf(expected));
}

}  // namespace
}  // namespace quib
