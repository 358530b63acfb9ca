// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the option builder needs to know of a source file, as the prober found it.

#include <cstdint>

namespace quib {

class TAVProbe;

struct TSourceFacts {
  int VideoStreams = 0;
  int Width = 0, Height = 0;         // first video stream
  std::int64_t VideoBitRate = 0;     // bits/s
  int SampleRate = 0;                // first audio stream; 0 without audio
  std::int64_t AudioBitRate = 0;     // bits/s
};

TSourceFacts SourceFactsOf(TAVProbe& probe);

}  // namespace quib
