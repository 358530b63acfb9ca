// SPDX-License-Identifier: GPL-2.0-or-later
// The brightness, contrast, saturation and exposure tables against their
// formulas, and the two pixel passes built on them.

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "TestFrames.h"
#include "app/core/ColorTables.h"
#include "app/core/ExposureTable.h"
#include "app/core/Rounding.h"

namespace quib {
namespace {

using test::BytesOf;
using test::FillPattern;

// Saturates both reference results and table indices to 0..255.
int Clamp(long long v) { return static_cast<int>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The formulas as written, rounding through the C library's to-nearest-even mode.
int ReferenceContrast(int ct, int i) {
  // 100 is folded into 99, the same folding ContrastHundredIsNinetyNine expects of the tables.
  if (ct == 100) ct = 99;
  const double f = ct > 0 ? 1.0 / std::cos(ct * 0.015707963267948967) : std::cos(ct * 0.015708);
  // Pivot 170: with contrast 50 and factor sqrt 2, 200 gives 30*1.414 + 170 = 212.4, rounded to
  // 212; at -50 the factor is about 0.707, taking 0 to 49.8, so 50, and 255 to 230.1, so 230.
  return Clamp(std::llrint((i - 170) * f + 170));
}

int ReferenceBrightness(int br, int ct, int i) {
  // Brightness 256 is the identity (256i/256 = i); 255 maps 255 to 65026/256 = 254, 512 maps 100
  // to 50944/256 = 199, and 0 maps every value to 1.
  const long long q = (static_cast<long long>(br) * i + 256 - br) / 256;
  return ReferenceContrast(ct, Clamp(q));
}

int ReferenceWeight(int sa, int j) { return (j + 1) * sa / 256; }

int ReferenceExposure(double e, int i) {
  // With e = 128 and i = 128: v = -1, 256*(1 - e^-1) = 161.8, rounded to 162, amount 162*127/256 =
  // 80, result 208. Because the amount scales with 255 - i, 255 stays 255 for every e, and e = 0
  // leaves every value as it is.
  const double v = (i / -128.0) * (e / 128.0);
  const long long k = std::llrint(256 * (1 - std::exp(v)));
  const long long amount = std::llabs(k) * (255 - i) / 256;
  return Clamp(e >= 0 ? i + amount : i - amount);
}

struct TColorCase {
  int Brightness, Contrast, Saturation;
};

void PrintTo(const TColorCase& c, std::ostream* out) {
  *out << "brightness " << c.Brightness << " contrast " << c.Contrast << " saturation " << c.Saturation;
}

class ColorTablesTest : public testing::TestWithParam<TColorCase> {};

TEST_P(ColorTablesTest, TablesFollowTheFormulas) {
  // llrint rounds in the current mode, so the references follow half-to-even only while that mode
  // is set.
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  const auto [br, ct, sa] = GetParam();
  const TColorTables tables(br, ct, sa);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(tables.ContrastTable()[i], ReferenceContrast(ct, i)) << "T1 at " << i;
    EXPECT_EQ(tables.BrightnessTable()[i], ReferenceBrightness(br, ct, i)) << "T2 at " << i;
    EXPECT_EQ(tables.SaturationWeight()[i], ReferenceWeight(sa, i)) << "W at " << i;
  }
  // Base has 766 entries because s sums three bytes, at most 765. At saturation 256 the base is
  // s/3 - (s/3 + 1) = -1 and the weight is byte + 1, so each byte comes back unchanged; at 0 the
  // weight is 0 and every channel becomes the pixel's average.
  for (int s = 0; s < 766; ++s)
    EXPECT_EQ(tables.SaturationBase()[s], s / 3 - ReferenceWeight(sa, s / 3)) << "G at " << s;
}

TEST_P(ColorTablesTest, PassLooksEveryChannelUpThroughTheTables) {
  const auto [br, ct, sa] = GetParam();
  const TColorTables tables(br, ct, sa);
  TBitmap24 frame(61, 17);  // odd width: rows carry padding
  FillPattern(frame);
  const std::vector<std::uint8_t> before = BytesOf(frame);
  tables.Apply(ViewOf(frame));
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width() * 3; ++x) {
      // old points at the first byte of this byte's pixel; x % 3 picks its channel for the weight.
      const std::uint8_t* old = &before[y * frame.Stride() + x / 3 * 3];
      const int s = old[0] + old[1] + old[2];
      const int expected =
          tables.BrightnessTable()[Clamp(tables.SaturationBase()[s] + tables.SaturationWeight()[old[x % 3]])];
      ASSERT_EQ(frame.ScanLine(y)[x], expected) << "byte " << x << " of row " << y;
    }
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = frame.Width() * 3; x < frame.Stride(); ++x)
      ASSERT_EQ(frame.ScanLine(y)[x], before[y * frame.Stride() + x]) << "padding changed";
}

INSTANTIATE_TEST_SUITE_P(Values, ColorTablesTest,
                         testing::Values(TColorCase{255, 0, 255}, TColorCase{256, 0, 256}, TColorCase{0, 0, 0},
                                         TColorCase{512, 0, 512}, TColorCase{128, 37, 300},
                                         TColorCase{400, -63, 100}, TColorCase{255, 100, 255},
                                         TColorCase{255, 99, 255}, TColorCase{255, -100, 255},
                                         TColorCase{300, 1, 511}, TColorCase{1, -1, 1},
                                         TColorCase{256, 50, 256}, TColorCase{256, -50, 256}));

TEST(ColorTables, KnownValues) {
  EXPECT_EQ(TColorTables(255, 0, 256).BrightnessTable()[255], 254);  // 255 darkens very slightly
  EXPECT_EQ(TColorTables(512, 0, 256).BrightnessTable()[100], 199);  // 512 roughly doubles
  EXPECT_EQ(TColorTables(512, 0, 256).BrightnessTable()[200], 255);
  EXPECT_EQ(TColorTables(0, 0, 256).BrightnessTable()[200], 1);
  EXPECT_EQ(TColorTables(256, 50, 256).ContrastTable()[200], 212);  // pivot 170, factor sqrt 2
  EXPECT_EQ(TColorTables(256, 50, 256).ContrastTable()[0], 0);
  EXPECT_EQ(TColorTables(256, -50, 256).ContrastTable()[0], 50);
  EXPECT_EQ(TColorTables(256, -50, 256).ContrastTable()[255], 230);
  EXPECT_EQ(TColorTables(256, 0, 300).SaturationBase()[765], 255 - 300);
}

TEST(ColorTables, ContrastHundredIsNinetyNine) {
  EXPECT_EQ(TColorTables(256, 100, 256).ContrastTable(), TColorTables(256, 99, 256).ContrastTable());
}

TEST(ColorTables, ContrastMinusHundredGivesPivotEverywhere) {
  const TColorTables tables(256, -100, 256);
  for (std::uint8_t v : tables.ContrastTable()) EXPECT_EQ(v, 170);
}

TEST(ColorTables, IdentityValuesLeaveFrameUnchanged) {
  TBitmap24 frame(33, 9);
  FillPattern(frame);
  const std::vector<std::uint8_t> before = BytesOf(frame);
  ColorPass(ViewOf(frame), 256, 0, 256);
  EXPECT_EQ(BytesOf(frame), before);
}

TEST(ColorTables, SaturationZeroMakesGrey) {
  const TColorTables tables(300, 20, 0);
  TBitmap24 frame(40, 7);
  FillPattern(frame);
  const std::vector<std::uint8_t> before = BytesOf(frame);
  tables.Apply(ViewOf(frame));
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) {
      const std::uint8_t* old = &before[y * frame.Stride() + 3 * x];
      const int grey = tables.BrightnessTable()[(old[0] + old[1] + old[2]) / 3];
      const std::uint8_t* p = test::PixelAt(frame, x, y);
      ASSERT_EQ(p[0], grey);
      ASSERT_EQ(p[1], grey);
      ASSERT_EQ(p[2], grey);
    }
}

// Saturation is held to 0..512 before the weights are built.
TEST(ColorTables, SaturationBeyondRangeActsAsItsLimit) {
  EXPECT_EQ(TColorTables(256, 0, 5000).SaturationWeight(), TColorTables(256, 0, 512).SaturationWeight());
  EXPECT_EQ(TColorTables(256, 0, -7).SaturationWeight(), TColorTables(256, 0, 0).SaturationWeight());
}

TEST(Rounding, HalvesGoToEven) {
  const struct {
    double In, Out;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-70.4, -70}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.In), c.Out) << c.In;
}

TEST(ExposureTable, FollowsTheFormula) {
  for (double e : {-255.0, -128.0, -37.0, -1.0, 1.0, 0.0, 50.0, 128.0, 255.0, 400.0, 512.0}) {
    const TExposureTable table(e);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table.Values()[i], ReferenceExposure(e, i)) << "E " << e << " at " << i;
  }
}

TEST(ExposureTable, KnownValues) {
  EXPECT_EQ(TExposureTable(-255).Values()[128], 0);
  EXPECT_EQ(TExposureTable(128).Values()[128], 208);
  EXPECT_EQ(TExposureTable(128).Values()[64], 139);
  for (double e : {1.0, 128.0, 512.0}) EXPECT_EQ(TExposureTable(e).Values()[255], 255);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(TExposureTable(0).Values()[i], i);
}

// Far values saturate everywhere except where the amount vanishes: at 255 the factor 255 - i is
// zero, and at 0 the exponent v is zero.
TEST(ExposureTable, FarOutOfRangeValuesSaturate) {
  const TExposureTable dark(-1e6), bright(1e6);
  EXPECT_EQ(dark.Values()[255], 255);
  EXPECT_EQ(bright.Values()[0], 0);
  for (int i = 1; i < 255; ++i) {
    EXPECT_EQ(dark.Values()[i], 0);
    EXPECT_EQ(bright.Values()[i], 255);
  }
}

TEST(ExposureTable, PassReplacesEveryPixelByteAndNoPadding) {
  const TExposureTable table(77);
  TBitmap24 frame(21, 5);
  FillPattern(frame);
  const std::vector<std::uint8_t> before = BytesOf(frame);
  table.Apply(ViewOf(frame));
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Stride(); ++x) {
      const std::uint8_t old = before[y * frame.Stride() + x];
      ASSERT_EQ(frame.ScanLine(y)[x], x < frame.Width() * 3 ? table.Values()[old] : old);
    }
}

}  // namespace
}  // namespace quib
