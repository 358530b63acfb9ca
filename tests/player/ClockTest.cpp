// SPDX-License-Identifier: GPL-2.0-or-later
// The clocks against the wall clock, with SDL's dummy audio driver taking
// the samples at their real rate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <thread>

#include "tests/player/PlayerRecorder.h"
#include "tests/support/MediaFactory.h"

namespace quib::test {
namespace {

TEST(PlayerClock, PositionAdvancesAtTheRateOfTime) {
  TClipSpec spec;
  spec.Seconds = 6;
  spec.Video = false;
  TPlayerRecorder r;
  ASSERT_TRUE(r.Player.Open(Fixture(spec, ".mkv")));
  ASSERT_TRUE(r.WaitFor([&] { return !r.Positions.empty() && r.Positions.back() > 200000; }));
  const std::int64_t start = r.Positions.back();
  const auto began = std::chrono::steady_clock::now();
  r.WaitFor([] { return false; }, std::chrono::seconds(3));
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const double advance = (r.Positions.back() - start) / 1e6;
  // The dummy audio device takes its samples at the rate of time, or slower
  // when the machine is busy, never faster: the position may lag the clock
  // but not lead it by more than one audio buffer and one report step. Half
  // the rate would lag by 1.5 s, twice the rate lead by 3 s.
  EXPECT_LE(advance, elapsed + 0.1);
  EXPECT_GE(advance, elapsed * 0.6);
}

TEST(PlayerClock, AudioAndVideoStayWithinATenthOfASecond) {
  TClipSpec spec;
  spec.Seconds = 4;
  TPlayerRecorder r;
  ASSERT_TRUE(r.Player.Open(Fixture(spec, ".mkv")));
  ASSERT_TRUE(r.WaitFor([&] { return !r.Positions.empty() && r.Positions.back() > 500000; }));
  std::vector<double> differences;
  r.WaitFor([&] {
    differences.push_back(std::fabs(r.Player.AVDifference()));
    return r.Positions.back() > 3500000;
  });
  // The median: a busy machine may delay a picture now and then.
  std::nth_element(differences.begin(), differences.begin() + differences.size() / 2, differences.end());
  EXPECT_LT(differences[differences.size() / 2], 0.1);
}

}  // namespace
}  // namespace quib::test
