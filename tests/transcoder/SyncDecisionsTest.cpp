// SPDX-License-Identifier: GPL-2.0-or-later
// The sync rules alone: how many frames a picture becomes and what happens to
// a block of samples, for each method and distance.

#include <gtest/gtest.h>

#include "engine/transcoder/SyncDecisions.h"

namespace quib {
namespace {

TEST(SyncDecisions, VideoDropsRepeatsOrRealignsFrames) {
  const struct {
    int Method;
    bool FormatVariableRate;
    double InputTicks;
    std::int64_t OutputTicks;
    std::int64_t Frames;
    std::int64_t OutputAfter;
  } kCases[] = {
      {0, false, 12.6, 10, 1, 13},  // passthrough: the output takes the input's position
      {1, false, 10.0, 10, 1, 10},  {1, false, 8.8, 10, 0, 10},   {1, false, 9.0, 10, 1, 10},
      {1, false, 13.2, 10, 3, 10},  {1, false, 11.0, 10, 1, 10},  {2, false, 9.3, 10, 0, 10},
      {2, false, 9.5, 10, 1, 10},   {2, false, 10.7, 10, 1, 11},  {2, false, 14.0, 10, 1, 14},
      {-1, true, 9.3, 10, 0, 10},   {-1, false, 9.3, 10, 1, 10},  {-1, false, 12.6, 10, 3, 10},
  };
  for (const auto& c : kCases) {
    const TVideoSync sync = DecideVideoSync({c.Method, c.FormatVariableRate, c.InputTicks, c.OutputTicks});
    EXPECT_EQ(sync.Frames, c.Frames) << c.Method << " " << c.InputTicks;
    EXPECT_EQ(sync.OutputTicks, c.OutputAfter) << c.Method << " " << c.InputTicks;
  }
}

TEST(SyncDecisions, AudioDropsAddsOrStretchesSamples) {
  const struct {
    int Method;
    double Delta;
    int DecoderRate;
    bool IsStart;
    TAudioSyncAction Action;
    int Samples;
  } kCases[] = {
      {0, 5000, 48000, true, asKeep, 0},           // no sync asked for
      {1, 40, 48000, true, asKeep, 0},             // within 50 samples
      {1, -3000, 48000, true, asDiscard, 3000},    // at the start: drop what comes early
      {1, -3000, 24000, true, asDiscard, 1500},    // counted in input samples
      {1, -9000, 48000, true, asDiscard, 4096},    // at most the block
      {1, 3000, 48000, true, asAddSilence, 3000},  // at the start: fill the gap
      {1, 3000, 48000, false, asKeep, 0},          // later, below the drift threshold
      {1, 6000, 48000, false, asAddSilence, 6000}, // later, beyond 0.1 s of drift
      {8, 3000, 48000, false, asCompensate, 8},    // stretched by at most the method's samples
      {8, -60, 48000, false, asCompensate, -8},
  };
  for (const auto& c : kCases) {
    const TAudioSync sync = DecideAudioSync({c.Method, c.Delta, c.DecoderRate, 48000, 4096, c.IsStart, 0.1f});
    EXPECT_EQ(sync.Action, c.Action) << c.Method << " " << c.Delta;
    EXPECT_EQ(sync.Samples, c.Samples) << c.Method << " " << c.Delta;
  }
}

TEST(SyncDecisions, AudioWithoutSyncOnlyMovesForward) {
  const struct {
    std::int64_t InputSamples, Queued, Counted;
    bool Started;
    std::int64_t Position;
  } kCases[] = {
      {24000, 0, 0, false, 24000},        // the first block starts where its time stamp says
      {50000, 1000, 48000, true, 48000},  // on time: what was sent counts
      {47000, 1000, 48000, true, 48000},  // overlapping the samples sent: never back
      {52000, 1000, 48000, true, 48000},  // a small step forward is no gap
      {58000, 1000, 48000, true, 57000},  // a gap beyond 0.1 s is kept
  };
  for (const auto& c : kCases)
    EXPECT_EQ(DecideAudioPosition({c.InputSamples, c.Queued, c.Counted, c.Started, 4800}), c.Position)
        << c.InputSamples << " " << c.Counted;
}

}  // namespace
}  // namespace quib
