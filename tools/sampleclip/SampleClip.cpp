// SPDX-License-Identifier: GPL-2.0-or-later
// Writes a clip of the test picture and tone (H.264 + AAC): the run
// command's sample and the transcoding benchmark's input.
//   quib-sample-clip OUTPUT SECONDS WIDTH HEIGHT

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/NumberText.h"
#include "tools/clipmaker/ClipMaker.h"

namespace {

// A number above 0, all of the text.
template <class T>
bool ReadPositive(const char* text, T& value) {
  return quib::ParseNumber(text, value) && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
  quib::clip::TClipSpec spec;
  if (argc != 5 || !ReadPositive(argv[2], spec.Seconds) || !ReadPositive(argv[3], spec.Width) ||
      !ReadPositive(argv[4], spec.Height)) {
    std::fprintf(stderr,
                 "Usage: quib-sample-clip OUTPUT SECONDS WIDTH HEIGHT\n"
                 "  SECONDS, WIDTH and HEIGHT are numbers above 0; WIDTH and HEIGHT whole ones.\n");
    return 2;
  }
  if (!quib::FFLoader().LoadLibraries(quib::ConverterLibraries)) {
    std::fprintf(stderr, "%s\n", quib::FFLoader().LastError().c_str());
    return 1;
  }
  spec.VideoCodec = "libx264";
  spec.AudioCodec = "aac";
  spec.VideoBitRate = 4000000;
  try {
    quib::clip::MakeClip(argv[1], spec);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
