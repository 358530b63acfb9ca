// SPDX-License-Identifier: GPL-2.0-or-later
// Pause, resume, step and seek on a clip whose pictures tell their number.

#include <gtest/gtest.h>

#include "tests/player/PlayerRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaFactory.h"
#include "tests/support/MediaFactory.h"

namespace quib::test {
namespace {

constexpr std::int64_t kFrame = 40000;

std::string NumberedClip() {
  TClipSpec spec;
  spec.Seconds = 6;
  spec.Width = 640;
  spec.Height = 360;
  spec.VideoBitRate = 4000000;
  return Fixture(spec, ".mkv");
}

// The shown picture is the one of pts, by its content too.
void ExpectShown(TPlayerRecorder& r, std::int64_t pts) {
  std::int64_t shown = -1;
  TBitmap24& bitmap = r.Player.CurrentFrameAndPts(shown);
  EXPECT_EQ(shown, pts);
  EXPECT_NEAR(BoxLeftOf(bitmap), BoxLeft(static_cast<int>(pts / kFrame), bitmap.Width()), 2) << pts;
}

TEST(PlayerControl, PauseTwiceResumeAndStep) {
  TPlayerRecorder r;
  ASSERT_TRUE(r.Player.Open(NumberedClip()));
  ASSERT_TRUE(r.WaitFor([&] { return !r.Positions.empty() && r.Positions.back() > 300000; }));
  r.Player.Pause();
  r.Player.Pause();
  ASSERT_TRUE(r.WaitForState(psPause));
  EXPECT_TRUE(r.Player.Paused());

  // One picture further each step: the next one queued, which is the next
  // frame unless a busy machine made the player skip some.
  std::int64_t shown = r.ShownPts();
  for (int step = 0; step < 2; ++step) {
    r.Player.Step();
    ASSERT_TRUE(r.WaitFor([&] { return r.ShownPts() != shown; }));
    EXPECT_GE(r.ShownPts(), shown + kFrame);
    shown = r.ShownPts();
    EXPECT_FALSE(r.WaitFor([&] { return r.ShownPts() != shown; }, std::chrono::milliseconds(300)));
    EXPECT_TRUE(r.Player.Paused());
  }
  ExpectShown(r, shown);
  const std::int64_t before = shown;

  r.Player.Resume();
  ASSERT_TRUE(r.WaitForState(psResume));
  EXPECT_FALSE(r.Player.Paused());
  ASSERT_TRUE(r.WaitFor([&] { return r.ShownPts() > before + 10 * kFrame; }));
  r.Player.Close(true);
  EXPECT_EQ(r.Count(psPause), 1);
  EXPECT_EQ(r.Count(psStep), 1);
}

struct TSeekCase {
  std::int64_t Position;
  std::int64_t Shown;  // pts of the picture shown afterwards
};

TEST(PlayerControl, SeekWithWaitWhilePausedShowsThePictureOfTheTarget) {
  const TSeekCase cases[] = {
      {5000000, 5000000},
      {9000000, 5960000},   // beyond the end: the last picture
      {2010000, 2000000},   // the picture whose time covers the target
      {0, 0},
  };
  TPlayerRecorder r;
  ASSERT_TRUE(r.Player.Open(NumberedClip(), 0, true));
  ASSERT_TRUE(r.WaitForState(psPause));
  for (const TSeekCase& c : cases) {
    r.Player.Seek(0, true, c.Position);
    ASSERT_TRUE(r.WaitFor([&] { return r.ShownPts() == c.Shown; }, std::chrono::seconds(5)))
        << c.Position << " shows " << r.ShownPts();
    ExpectShown(r, c.Shown);
    EXPECT_TRUE(r.Player.Paused());
  }
  EXPECT_EQ(r.Count(psPause), 1);
}

TEST(PlayerControl, HookPaintsTheShownPicture) {
  TPlayerRecorder r;
  r.Player.Hook = true;
  r.Player.OnHook = [](TCustomPlayer*, TBitmap24& bitmap, std::int64_t) {
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x) {
        std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
        p[0] = 0, p[1] = 0, p[2] = 255;  // blue, green, red
      }
  };
  ASSERT_TRUE(r.Player.Open(NumberedClip(), 0, true));
  ASSERT_TRUE(r.WaitForState(psPause));
  const TBitmap24& bitmap = r.Player.CurrentFrame();
  const std::uint8_t* centre = bitmap.ScanLine(bitmap.Height() / 2) + 3 * (bitmap.Width() / 2);
  EXPECT_LT(centre[0], 40);
  EXPECT_LT(centre[1], 40);
  EXPECT_GT(centre[2], 215);
}

TEST(PlayerControl, FailingHookIsLoggedAndPlaybackGoesOn) {
  TLogCapture log(llError);
  TPlayerRecorder r;
  r.Player.Hook = true;
  r.Player.OnHook = [](TCustomPlayer*, TBitmap24&, std::int64_t) { throw std::runtime_error("no paint"); };
  TClipSpec spec;
  spec.Seconds = 1;
  ASSERT_TRUE(r.Player.Open(Fixture(spec, ".mkv")));
  ASSERT_TRUE(r.WaitForState(psEnd));
  EXPECT_TRUE(log.Contains("Error occurs OnHook: no paint"));
  EXPECT_EQ(r.Positions.back(), 1000000);
}

}  // namespace
}  // namespace quib::test
