// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/SourceFacts.h"

#include <algorithm>

#include "engine/probe/AVProbe.h"

namespace quib {

TSourceFacts SourceFactsOf(TAVProbe& probe) {
  TSourceFacts facts;
  // A negative stream count from the probe becomes 0, so no video info is asked for.
  facts.VideoStreams = std::max(0, probe.VideoStreamCount());
  TVideoStreamInfo video;
  // When an info call fails, that stream's fields keep their zero defaults.
  if (facts.VideoStreams > 0 && probe.GetVideoStreamInfo(-1, video)) {
    facts.Width = video.Width;
    facts.Height = video.Height;
    facts.VideoBitRate = std::max<std::int64_t>(0, video.BitRate);
  }
  TAudioStreamInfo audio;
  if (probe.AudioStreamCount() > 0 && probe.GetAudioStreamInfo(-1, audio)) {
    // Negative sample rates and bit rates from the probe are clamped to 0.
    facts.SampleRate = std::max(0, audio.SampleRate);
    facts.AudioBitRate = std::max<std::int64_t>(0, audio.BitRate);
  }
  return facts;
}

}  // namespace quib
