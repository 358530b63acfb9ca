// SPDX-License-Identifier: GPL-2.0-or-later
// The player's arithmetic: display rectangles, synchronisation, the event ring.

#include <gtest/gtest.h>

#include "engine/player/DisplayRect.h"
#include "engine/player/EventRing.h"
#include "engine/player/SyncRules.h"

namespace quib {
namespace {

TEST(DisplayRect, LetterboxesOrStretchesByAspect) {
  struct {
    float AspectRatio;
    double SampleAspect;
    int PictureWidth, PictureHeight, SurfaceWidth, SurfaceHeight;
    TDisplayRect Expected;
  } cases[] = {
      {-1, 1, 320, 240, 640, 360, {0, 0, 640, 360}},          // stretched over the surface
      {0, 16.0 / 15, 720, 576, 640, 360, {80, 0, 480, 360}},  // the picture's own 4:3
      {16.0f / 9, 1, 320, 240, 640, 480, {0, 60, 640, 360}},  // forced 16:9
      {0, 0, 320, 240, 640, 480, {0, 0, 640, 480}},           // unknown sample aspect counts as 1
      {0, 1, 1280, 720, 640, 480, {0, 60, 640, 360}},
      {0, 1, 240, 320, 640, 480, {140, 0, 360, 480}},         // portrait: bars left and right
  };
  for (const auto& c : cases) {
    // An AspectRatio of -1 stretches the picture over the whole surface. Otherwise the ratio comes
    // from the forced value or from the sample aspect. For example, 720 × 16/15 = 768 over 576
    // gives 4:3, which on 640x360 is limited by height: 480 wide, centred at (640 - 480) / 2 = 80.
    const double aspect =
        DisplayAspect(c.AspectRatio, c.SampleAspect, c.PictureWidth, c.PictureHeight, c.SurfaceWidth, c.SurfaceHeight);
    EXPECT_EQ(DisplayRectangle(aspect, c.SurfaceWidth, c.SurfaceHeight), c.Expected)
        << c.AspectRatio << " " << c.PictureWidth << "x" << c.PictureHeight;
  }
  // The last two arguments offset the rectangle. At 4:3, 640x360 gives 480x360 at x 80; adding 10
  // and 20 gives (90, 20).
  EXPECT_EQ(DisplayRectangle(4.0 / 3, 640, 360, 10, 20), (TDisplayRect{90, 20, 480, 360}));
}

TEST(SyncRules, FrameDelayFollowsTheMasterClock) {
  struct {
    double FrameDelay, LastDelay, Diff;
    bool Sync;
    double Delay, Remembered;
  } cases[] = {
      {0.04, 0.04, 0, true, 0.04, 0.04},
      {0.04, 0.04, -0.05, true, 0, 0.04},     // video late: show at once
      {0.04, 0.04, 0.05, true, 0.08, 0.04},   // video early: wait twice as long
      {0.04, 0.04, 0.005, true, 0.04, 0.04},  // within the threshold
      {0.04, 0.04, 20, true, 0.04, 0.04},     // clocks too far apart to compare
      {0, 0.04, 0, true, 0.04, 0.04},         // implausible delay: the last one
      {12, 0.04, 0, true, 0.04, 0.04},
      {0.04, 0.04, -0.05, false, 0.04, 0.04}, // video leads itself
  };
  for (const auto& c : cases) {
    // Delay is what to wait before the picture. A plausible frame delay of 0.04 stays as it is
    // within the threshold or when the clocks are too far apart. It drops to 0 when video is late
    // and doubles when video is early. An implausible 0 or 12 is replaced by the last delay. With
    // Sync false, no correction is made.
    const TFrameDelay d = FrameDelay(c.FrameDelay, c.LastDelay, c.Diff, c.Sync);
    EXPECT_DOUBLE_EQ(d.Delay, c.Delay) << c.FrameDelay << " " << c.Diff;
    EXPECT_DOUBLE_EQ(d.LastDelay, c.Remembered);
  }
}

TEST(SyncRules, WantedAudioSizeIsLimitedToTenPercent) {
  // 1000 stereo frames of 4 bytes at 44100 Hz.
  EXPECT_EQ(WantedAudioBytes(4000, 0, 44100, 2), 4000);
  // 0.001 s at 44100 Hz is 44.1 frames. Only whole frames count, so 44 frames of 4 bytes give 176
  // bytes.
  EXPECT_EQ(WantedAudioBytes(4000, 0.001, 44100, 2), 4000 + 44 * 4);
  EXPECT_EQ(WantedAudioBytes(4000, -0.001, 44100, 2), 4000 - 44 * 4);
  // A full second asks for 44100 frames more, but the change is capped at 10% of 4000 bytes: 4400
  // here and 3600 below.
  EXPECT_EQ(WantedAudioBytes(4000, 1, 44100, 2), 4400);
  EXPECT_EQ(WantedAudioBytes(4000, -1, 44100, 2), 3600);
}

TEST(SyncRules, MasterClockFallsBackToTheStreamThatExists) {
  // The second argument says an audio stream exists and the third a video stream. A missing stream
  // moves the master to the other one, while the external clock needs neither.
  EXPECT_EQ(MasterClockKind(smAudioMaster, true, true), ckAudio);
  EXPECT_EQ(MasterClockKind(smAudioMaster, false, true), ckVideo);
  EXPECT_EQ(MasterClockKind(smVideoMaster, true, true), ckVideo);
  EXPECT_EQ(MasterClockKind(smVideoMaster, true, false), ckAudio);
  EXPECT_EQ(MasterClockKind(smExternalMaster, true, true), ckExternal);
}

TEST(EventRing, RepeatsCollapseAndTheOldestGoesWhenFull) {
  TEventRing ring;
  // A post of the same kind as the one before it replaces that one: position 1 gives way to 2, and
  // pause gives way to resume. Position 3 follows a state, so it is kept.
  ring.Post({pekPosition, psPlay, 1});
  ring.Post({pekPosition, psPlay, 2});
  ring.Post({pekState, psPause, 0});
  ring.Post({pekState, psResume, 0});
  ring.Post({pekPosition, psPlay, 3});
  EXPECT_EQ(ring.Take()->PTS, 2);
  EXPECT_EQ(ring.Take()->State, psResume);
  EXPECT_EQ(ring.Take()->PTS, 3);
  // An empty ring yields no event and clears its NotEmpty flag.
  EXPECT_FALSE(ring.Take());
  EXPECT_FALSE(ring.NotEmpty().IsSet());

  // The kinds alternate, so nothing collapses. The ring holds at most kSlots - 1 events and drops
  // the oldest first, so the survivors start at 12 - (kSlots - 1).
  for (int i = 0; i < 12; ++i) ring.Post({i % 2 ? pekState : pekPosition, psPlay, i});
  int taken = 0;
  std::int64_t first = -1;
  while (auto event = ring.Take()) {
    if (taken++ == 0) first = event->PTS;
  }
  EXPECT_EQ(taken, TEventRing::kSlots - 1);
  EXPECT_EQ(first, 12 - (TEventRing::kSlots - 1));
}

}  // namespace
}  // namespace quib
