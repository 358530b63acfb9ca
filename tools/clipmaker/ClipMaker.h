// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Makes media files through the libraries: seconds of the test picture with
// or without the test tone, in a chosen container and codecs.

#include <map>
#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

namespace quib::clip {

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
  double ToneBurst = 0;                          // seconds the tone is on, then off; 0: always on
  double AudioStart = 0;                         // seconds before the first sample

  bool Subtitles = false;                        // one cue a second: "Line 1", "Line 2", ...
  std::string SubtitleCodec = "subrip";          // a picture encoder ("dvdsub") shows each cue as a bar

  std::map<std::string, std::string> Tags;       // container metadata
  std::map<std::string, std::string> VideoTags;  // stream metadata ("language", ...)
  std::map<std::string, std::string> AudioTags;
};

// Writes the clip; raises std::runtime_error with the library's message.
void MakeClip(const std::string& fileName, const TClipSpec& spec);

// Raises std::runtime_error with what and the library's error text when code < 0.
int Check(int code, const std::string& what);

}  // namespace quib::clip
