// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the prober tells of a file and of its streams. A field the file does
// not give stays -1 (strings stay empty, AspectRatio -1.0).

#include <cstdint>
#include <string>

#include "engine/runtime/TextTags.h"

namespace quib {

// With the tags Title, Author, Copyright, Comment, Album and Genre.
struct TFileStreamInfo : TTextTags {
  std::int64_t StartTime = -1;  // microseconds
  std::int64_t Duration = -1;   // microseconds
  std::int64_t BitRate = -1;    // bits per second; 0 when the demuxer does not know
  std::int64_t Timestamp = -1;  // creation time in seconds since 1970; 0 when none
  std::int64_t FileSize = -1;   // bytes, as the demuxer reports them
};

// What audio and video streams have in common.
struct TMediaStreamInfo {
  std::string Language;
  std::string CodecName;        // CodecDescription of the decoder
  std::int64_t StartTime = -1;  // in the stream's time base
  std::int64_t StartTimeUs = -1;
  std::int64_t Duration = -1;   // in the stream's time base
  std::int64_t DurationUs = -1;
  std::int64_t BitRate = -1;    // bits per second
};

struct TAudioStreamInfo : TMediaStreamInfo {
  int Channels = -1;
  int SampleRate = -1;          // Hz
  int SampleFormat = -1;        // AVSampleFormat
};

struct TVideoStreamInfo : TMediaStreamInfo {
  int Height = -1;
  int Width = -1;
  float AspectRatio = -1.0f;    // display aspect ratio
  int PixelFormat = -1;         // AVPixelFormat
  int FrameRateNum = -1;        // the stream's real frame rate
  int FrameRateDen = -1;
};

}  // namespace quib
