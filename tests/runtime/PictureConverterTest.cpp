// SPDX-License-Identifier: GPL-2.0-or-later
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/PictureConverter.h"

namespace quib {
namespace {

// A blue-green-red picture whose pixel (x, y) is (x, y, x + y) modulo 256.
struct TBgrPicture {
  // Bytes holds lineSize per row, so lineSize must be at least width * 3. Bytes past a row's
  // pixels stay zero.
  TBgrPicture(int width, int height, int lineSize) : Bytes(static_cast<std::size_t>(lineSize) * height) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        std::uint8_t* p = &Bytes[static_cast<std::size_t>(y) * lineSize + x * 3];
        p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = static_cast<std::uint8_t>(x + y);
      }
    Picture.Data[0] = Bytes.data();
    Picture.LineSize[0] = lineSize;
  }
  std::vector<std::uint8_t> Bytes;
  TPicture Picture;
};

// Checks every seventh row and every fifth column against the pattern, stepping rows by the
// bitmap's own stride through ScanLine.
void ExpectPixels(const TBitmap24& bitmap) {
  for (int y = 0; y < bitmap.Height(); y += 7)
    for (int x = 0; x < bitmap.Width(); x += 5) {
      const std::uint8_t* p = bitmap.ScanLine(y) + x * 3;
      ASSERT_EQ(p[0], x % 256) << x << "," << y;
      ASSERT_EQ(p[1], y % 256) << x << "," << y;
      ASSERT_EQ(p[2], (x + y) % 256) << x << "," << y;
    }
}

// A BGR24 source whose line size equals the bitmap stride is used as it is: Current points at the
// source and no scaler is made.
TEST(PictureConverter, CopiesAMatchingPictureWithoutScaling) {
  TPictureConverter converter;
  TBgrPicture source(300, 200, TBitmap24::StrideFor(300));
  ASSERT_TRUE(PictureToBitmap(converter, source.Picture, AV_PIX_FMT_BGR24, 300, 200));
  EXPECT_EQ(converter.Current, &source.Picture);
  EXPECT_EQ(converter.ToRgbContext, nullptr);
  ASSERT_EQ(converter.Bitmap->Width(), 300);
  ExpectPixels(*converter.Bitmap);
}

TEST(PictureConverter, ScalesOddSizesOtherLineSizesAndOtherFormats) {
  TPictureConverter converter;
  // 301 pixels need 903 bytes and the bitmap's rows take 904. The source's 960-byte lines differ
  // from that, so the picture goes through the converter's own Picture and a scaler.
  TBgrPicture odd(301, 200, 320 * 3);
  ASSERT_TRUE(PictureToBitmap(converter, odd.Picture, AV_PIX_FMT_BGR24, 301, 200));
  EXPECT_EQ(converter.Current, &converter.Picture);
  EXPECT_NE(converter.ToRgbContext, nullptr);
  EXPECT_EQ(converter.Bitmap->Stride(), 904);
  ExpectPixels(*converter.Bitmap);

  // A 64-pixel row needs only 192 bytes, so the 256-byte line size alone forces the scaled path.
  TBgrPicture padded(64, 32, 256);
  ASSERT_TRUE(PictureToBitmap(converter, padded.Picture, AV_PIX_FMT_BGR24, 64, 32));
  EXPECT_EQ(converter.Current, &converter.Picture);
  ExpectPixels(*converter.Bitmap);

  // A grey YUV picture turns into grey pixels.
  std::vector<std::uint8_t> luma(64 * 32, 180), chroma(32 * 16, 128);
  // Luma 180 with neutral chroma 128 expands from limited range to about (180 - 16) * 255 / 219 ≈
  // 191, the same in all three channels.
  TPicture yuv;
  // The U and V planes share one buffer of 128s. Each is half size in both directions, 32 by 16
  // for a 64 by 32 picture.
  yuv.Data[0] = luma.data(), yuv.Data[1] = chroma.data(), yuv.Data[2] = chroma.data();
  yuv.LineSize[0] = 64, yuv.LineSize[1] = 32, yuv.LineSize[2] = 32;
  ASSERT_TRUE(PictureToBitmap(converter, yuv, AV_PIX_FMT_YUV420P, 64, 32));
  const std::uint8_t* p = converter.Bitmap->ScanLine(10) + 20 * 3;
  EXPECT_NEAR(p[0], 191, 2);
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);

  // Reset frees the bitmap and buffer and returns the destination format to BGR24.
  ResetPictureConverter(converter);
  EXPECT_EQ(converter.Bitmap, nullptr);
  EXPECT_EQ(converter.Buffer, nullptr);
  EXPECT_EQ(converter.BufferSize, 0);
  EXPECT_EQ(converter.DstPixFmt, AV_PIX_FMT_BGR24);
}

}  // namespace
}  // namespace quib
