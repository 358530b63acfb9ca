// SPDX-License-Identifier: GPL-2.0-or-later
// Reading BMP pictures for picture watermarks, and re-reading them only
// when the file changed.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>

#include "BmpWriter.h"
#include "app/core/PictureFile.h"
#include "engine/runtime/EngineError.h"
#include "tests/support/MediaFactory.h"

namespace quib {
namespace {

using test::TempDir;
using test::WriteBmp;

// Each channel varies with x and y in its own way, so swapped channels, shifted columns or rows in
// reverse order change some pixel.
QRgb Pattern(int x, int y) { return qRgb(x * 40 % 256, y * 60 % 256, (x + y) * 20 % 256); }

// Requires BGR888, which stores three bytes per pixel as blue, green, red with no alpha, and
// checks every pixel against Pattern.
void ExpectPattern(const QImage& picture, int width, int height) {
  ASSERT_EQ(picture.format(), QImage::Format_BGR888);
  ASSERT_EQ(picture.size(), QSize(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uchar* p = picture.constScanLine(y) + 3 * x;
      const QRgb c = Pattern(x, y);
      ASSERT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{qBlue(c), qGreen(c), qRed(c)}))
          << "pixel " << x << ", " << y;
    }
}

// Passes only when read throws EEngineError with the name in its message. Returning normally is a
// failure, and other exception types are not caught.
void ExpectFailureNaming(const std::string& name, const std::function<void()>& read) {
  try {
    read();
    ADD_FAILURE() << name << " was read";
  } catch (const EEngineError& e) {
    EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
  }
}

class BmpDepth : public testing::TestWithParam<int> {};

// 8-bit, 24-bit and 32-bit files must all come back as the same BGR pattern. The 15 pixels of a
// 5×3 picture fit in an 8-bit palette.
TEST_P(BmpDepth, ReadsAsBlueGreenRed) {
  const std::string name = TempDir() + "depth" + std::to_string(GetParam()) + ".bmp";
  WriteBmp(name, 5, 3, GetParam(), Pattern);
  ExpectPattern(LoadBmpPicture(name), 5, 3);
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpDepth, testing::Values(8, 24, 32));

// A missing file, plain text, a PNG named .bmp and a directory must all fail, both directly and
// through the cache. The PNG case shows the file's content, not its name, decides.
TEST(PictureFile, FailuresNameTheFile) {
  const std::string notBmp = TempDir() + "text.bmp";
  std::ofstream(notBmp) << "not a picture";
  const std::string png = TempDir() + "png.bmp";
  QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(png), "PNG");
  for (const std::string& name : {TempDir() + "missing.bmp", notBmp, png, TempDir()}) {
    ExpectFailureNaming(name, [&] { LoadBmpPicture(name); });
    ExpectFailureNaming(name, [&] { TPictureFileCache().Picture(name); });
  }
}

// The PNG keeps its alpha as premultiplied ARGB32, with the cleared pixel at alpha 0 and the
// others exact red. The JPEG, saved with no alpha, comes back as BGR888.
TEST(PictureFile, PngKeepsItsTransparencyAndJpegIsOpaque) {
  const std::string png = TempDir() + "mark.png";
  QImage half(4, 2, QImage::Format_ARGB32);
  half.fill(qRgba(255, 0, 0, 255));
  half.setPixel(0, 0, qRgba(0, 0, 0, 0));
  ASSERT_TRUE(half.save(QString::fromStdString(png), "PNG"));
  const QImage read = LoadWatermarkPicture(png);
  EXPECT_EQ(read.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(qAlpha(read.pixel(0, 0)), 0);
  EXPECT_EQ(read.pixelColor(1, 0), QColor(255, 0, 0));
  const std::string jpeg = TempDir() + "mark.jpg";
  ASSERT_TRUE(half.convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(jpeg), "JPEG"));
  EXPECT_EQ(LoadWatermarkPicture(jpeg).format(), QImage::Format_BGR888);
}

// cacheKey stays the same while the same image data is returned, so an equal key means no re-read.
// After rename replaces the file, the cache must read the 2×2 picture, and once the file is
// removed it must throw rather than keep the old picture.
TEST(PictureFile, CacheReadsAgainOnlyWhenTheFileChanged) {
  const std::string name = TempDir() + "changing.bmp";
  WriteBmp(name, 5, 3, 24, Pattern);
  TPictureFileCache cache;
  const qint64 first = cache.Picture(name).cacheKey();
  EXPECT_EQ(cache.Picture(name).cacheKey(), first);

  const std::string replacement = TempDir() + "replacement.bmp";
  WriteBmp(replacement, 2, 2, 24, [](int, int) { return qRgb(1, 2, 3); });
  ASSERT_EQ(std::rename(replacement.c_str(), name.c_str()), 0);
  const QImage& changed = cache.Picture(name);
  EXPECT_EQ(changed.size(), QSize(2, 2));
  EXPECT_EQ(changed.constScanLine(1)[3], 3);  // blue of the second pixel

  std::filesystem::remove(name);
  EXPECT_THROW(cache.Picture(name), EEngineError);
}

}  // namespace
}  // namespace quib
