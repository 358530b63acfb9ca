// Writes a clip of the test picture and tone (H.264 + AAC): the run
// command's sample and the transcoding benchmark's input.
//   quib-sample-clip OUTPUT SECONDS WIDTH HEIGHT

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/runtime/FFmpegLoader.h"
#include "tools/clipmaker/ClipMaker.h"

namespace {

// A whole positive number, all of the text.
bool ReadPositive(const char* text, int& value) {
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || number <= 0 || number > INT_MAX) return false;
  value = static_cast<int>(number);
  return true;
}

// A finite positive number of seconds, all of the text.
bool ReadPositive(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(value) && value > 0;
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
