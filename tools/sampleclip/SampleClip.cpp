// Writes a clip of the test picture and tone (H.264 + AAC): the run
// command's sample and the transcoding benchmark's input.
//   quib-sample-clip OUTPUT SECONDS WIDTH HEIGHT

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/runtime/FFmpegLoader.h"
#include "tests/support/MediaFactory.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "Usage: quib-sample-clip OUTPUT SECONDS WIDTH HEIGHT\n");
    return 2;
  }
  if (!quib::FFLoader().LoadLibraries(quib::ConverterLibraries)) {
    std::fprintf(stderr, "%s\n", quib::FFLoader().LastError().c_str());
    return 1;
  }
  quib::test::TClipSpec spec;
  spec.Seconds = std::atof(argv[2]);
  spec.Width = std::atoi(argv[3]);
  spec.Height = std::atoi(argv[4]);
  spec.VideoCodec = "libx264";
  spec.AudioCodec = "aac";
  spec.VideoBitRate = 4000000;
  try {
    quib::test::MakeClip(argv[1], spec);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
