// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "engine/transcoder/FrameLimits.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace quib {
namespace {

// Up to 8192x4608 is accepted in either orientation; one more row, a zero or negative side, or an
// oversized width is rejected.
TEST(FrameLimits, SizesUpTo8KAreTaken) {
  const struct {
    int Width, Height;
    bool Taken;
  } kCases[] = {
      {320, 240, true},     {8192, 4608, true},   {4608, 8192, true},  {2, 2, true},
      {8192, 4609, false},  {16000, 16000, false}, {99999, 99999, false}, {0, 240, false},
      {-320, 240, false},   {2147483647, 1, false},
  };
  for (const auto& row : kCases)
    EXPECT_EQ(IsSensibleFrameSize(row.Width, row.Height), row.Taken) << row.Width << "x" << row.Height;
}

// Accepted rates run from 1/1000 to 1000/1 inclusive; a zero or negative numerator or denominator
// is rejected.
TEST(FrameLimits, RatesBetweenOneFramePerThousandSecondsAndAThousandPerSecond) {
  const struct {
    AVRational Rate;
    bool Taken;
  } kCases[] = {
      {{25, 1}, true},    {{30000, 1001}, true}, {{1000, 1}, true}, {{1, 1000}, true},
      {{1001, 1}, false}, {{100000, 1}, false},  {{1, 1001}, false}, {{0, 1}, false},
      {{25, 0}, false},   {{-25, 1}, false},     {{25, -1}, false},
  };
  for (const auto& row : kCases)
    EXPECT_EQ(IsSensibleFrameRate(row.Rate), row.Taken) << row.Rate.num << "/" << row.Rate.den;
}

// The real rate is used when it is within the limits, then the average rate, then 25/1. 90000/1
// with an average of 25/1 gives 25/1; with 0/0 it also gives 25/1; 0/1 falls to 24000/1001.
TEST(FrameLimits, AStreamOutsideTheLimitsFallsBackToItsAverageOr25) {
  const struct {
    AVRational Real, Average, Taken;
  } kCases[] = {
      {{30, 1}, {25, 1}, {30, 1}},
      {{90000, 1}, {25, 1}, {25, 1}},
      {{90000, 1}, {0, 0}, {25, 1}},
      {{0, 1}, {24000, 1001}, {24000, 1001}},
  };
  for (const auto& row : kCases) {
    // Value-initialised, so only the two rate fields carry data.
    AVStream stream{};
    stream.r_frame_rate = row.Real;
    stream.avg_frame_rate = row.Average;
    const AVRational taken = SensibleRateOf(stream);
    EXPECT_EQ(taken.num, row.Taken.num) << row.Real.num;
    EXPECT_EQ(taken.den, row.Taken.den) << row.Real.num;
  }
}

}  // namespace
}  // namespace quib
