// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player/SyncRules.h"

#include <algorithm>
#include <cmath>

namespace quib {

namespace {
// Lower bound of the correction threshold, in seconds.
constexpr double kMinSyncThreshold = 0.01;
}  // namespace

TClockKind MasterClockKind(TSyncMaster master, bool hasAudio, bool hasVideo) {
  switch (master) {
    case smVideoMaster:
      // If the chosen stream is missing, the other stream's clock leads.
      return hasVideo ? ckVideo : ckAudio;
    case smAudioMaster:
      return hasAudio ? ckAudio : ckVideo;
    default:
      return ckExternal;
  }
}

TFrameDelay FrameDelay(double frameDelay, double lastDelay, double diff, bool syncToMaster) {
  double delay = frameDelay;
  // A delay of 0 or less, or of 10 s or more, is implausible and is replaced by the last good one.
  if (delay <= 0 || delay >= kNoSyncThreshold)
    delay = lastDelay;
  else
    lastDelay = delay;
  if (syncToMaster) {
    // With delay 0.04: diff −0.05 gives 0, so the picture shows at once; diff 0.05 gives 0.08.
    const double threshold = std::max(kMinSyncThreshold, delay);
    if (std::fabs(diff) < kNoSyncThreshold) {
      if (diff <= -threshold)
        delay = 0;
      else if (diff >= threshold)
        delay *= 2;
    }
  }
  return {delay, lastDelay};
}

int WantedAudioBytes(int size, double diff, int sampleRate, int channels) {
  // Samples are two bytes per channel.
  const int frameBytes = 2 * channels;
  // Stereo, size 4096, diff 0.001 at 44 100 Hz: 44 frames added give 4272, within the limits 3684
  // and 4504.
  const int wanted = size + static_cast<int>(std::lround(diff * sampleRate)) * frameBytes;
  const int minSize = size / frameBytes * 90 / 100 * frameBytes;
  const int maxSize = size / frameBytes * 110 / 100 * frameBytes;
  return std::clamp(wanted, minSize, maxSize);
}

}  // namespace quib
