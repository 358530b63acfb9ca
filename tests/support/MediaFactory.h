#pragma once
// Makes media files through the libraries: seconds of the test picture with
// or without the test tone, in a chosen container and codecs.

#include <map>
#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

namespace quib::test {

struct TClipSpec {
  std::string Format;  // muxer name; empty: guessed from the file name
  double Seconds = 2.0;

  bool Video = true;
  int Width = 320;
  int Height = 240;
  AVRational FrameRate{25, 1};
  std::string VideoCodec = "mpeg4";
  AVPixelFormat PixelFormat = AV_PIX_FMT_NONE;  // none: the encoder's first
  long VideoBitRate = 0;                         // 0: the encoder's default
  double VideoStart = 0;                         // seconds before the first picture
  double GapStart = 0, GapEnd = 0;               // seconds without pictures

  bool Audio = true;
  int SampleRate = 44100;
  int Channels = 2;
  std::string AudioCodec = "pcm_s16le";
  double ToneHz = 440.0;
  double AudioStart = 0;                         // seconds before the first sample

  bool Subtitles = false;                        // one cue a second: "Line 1", "Line 2", ...

  std::map<std::string, std::string> Tags;       // container metadata
  std::map<std::string, std::string> VideoTags;  // stream metadata ("language", ...)
  std::map<std::string, std::string> AudioTags;
};

// Writes the clip; raises std::runtime_error with the library's message.
void MakeClip(const std::string& fileName, const TClipSpec& spec);

// A clip made once per test run and shared by every test of the process,
// in TempDir(), named after its settings; extension picks the container.
std::string Fixture(const TClipSpec& spec, const std::string& extension);

// A folder of the process's own, removed when the process ends (kept when
// the environment variable QUIB_KEEP_TEST_FILES is set).
const std::string& TempDir();

}  // namespace quib::test
