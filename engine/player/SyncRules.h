// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The arithmetic of audio/video synchronisation, free of any state, so each
// rule can be checked with a table of cases. Times are in seconds.

namespace quib {

// Clocks further apart than this (seconds) are not comparable: no correction.
inline constexpr double kNoSyncThreshold = 10.0;
// Audio/master differences averaged over about this many chunks.
inline constexpr int kAudioDiffAverageCount = 20;

enum TSyncMaster { smAudioMaster = 0, smVideoMaster = 1, smExternalMaster = 2 };

// Which clock leads, given the streams that exist.
enum TClockKind { ckAudio, ckVideo, ckExternal };
TClockKind MasterClockKind(TSyncMaster master, bool hasAudio, bool hasVideo);

// How long to show the previous picture before the next one.
struct TFrameDelay {
  double Delay;      // seconds to wait
  double LastDelay;  // what to remember as the last plausible delay
};
// frameDelay: this picture's pts minus the last one's; diff: video clock
// minus master clock; syncToMaster: false when video leads itself.
TFrameDelay FrameDelay(double frameDelay, double lastDelay, double diff, bool syncToMaster);

// The size (bytes) an audio chunk should have so that audio catches up with
// the master clock, limited to ±10 % of the chunk in whole sample frames.
int WantedAudioBytes(int size, double diff, int sampleRate, int channels);

}  // namespace quib
