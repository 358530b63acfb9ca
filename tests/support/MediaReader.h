// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Reads a media file back: container, streams, codecs, sizes, durations,
// frame counts and decoded pixels. Everything is decoded, so the counts are
// what a player would see.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/avutil.h>
}

namespace quib::test {

struct TStreamReadout {
  AVMediaType Type = AVMEDIA_TYPE_UNKNOWN;
  std::string Codec;          // codec name ("h264", "aac", ...)
  int Width = 0, Height = 0;
  std::string PixelFormat;
  int SampleRate = 0, Channels = 0;
  std::string SampleFormat;
  std::int64_t Packets = 0;
  std::int64_t BackwardSteps = 0;  // packets whose time stamp (pts, else dts) is below the one before
  std::int64_t Frames = 0;    // decoded pictures, or decoded audio frames
  std::int64_t Samples = 0;   // decoded samples per channel
  double Start = 0;           // seconds: the first decoded frame's time
  double Duration = 0;        // seconds: video from first to end of last frame; audio samples / rate
  std::map<std::string, std::string> Tags;
};

struct TMediaReadout {
  std::string Format;         // demuxer name
  double Duration = 0;        // seconds, as the container says
  std::map<std::string, std::string> Tags;
  std::vector<TStreamReadout> Streams;

  // The first stream of a type, or null.
  const TStreamReadout* First(AVMediaType type) const;
  int Count(AVMediaType type) const;
};

// Raises std::runtime_error when the file cannot be opened.
TMediaReadout ReadMedia(const std::string& fileName);

// A decoded picture as RGB rows without padding.
struct TRgbFrame {
  int Width = 0, Height = 0;
  double Time = 0;            // seconds
  std::vector<std::uint8_t> Pixels;
  const std::uint8_t* At(int x, int y) const { return &Pixels[(static_cast<std::size_t>(y) * Width + x) * 3]; }
};

// Calls visit for each picture of the first video stream, in order, until it
// returns false.
void ForEachVideoFrame(const std::string& fileName,
                       const std::function<bool(int index, const TRgbFrame& frame)>& visit);
TRgbFrame ReadVideoFrame(const std::string& fileName, int index);

}  // namespace quib::test
