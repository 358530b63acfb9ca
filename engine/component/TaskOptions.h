// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The task records an application fills for the conversion component: what
// to do with an input (TInputOptions) and with each output (TOutputOptions,
// with its descriptive tags in TStreamInfo). Every field starts at the value
// that means "none" or "unchanged".

#include <cstdint>
#include <string>

#include "engine/runtime/NoTime.h"
#include "engine/runtime/TextTags.h"

namespace quib {

struct TInputOptions {
  std::string FileName;                      // empty: the task's file name
  std::string ForceFormat;                   // option "f"
  std::int64_t StartTime = kNoTime;     // µs
  int ProgramId = -1;
  std::string ExtraOptions;                  // option-list text
};

// With the tags Title, Author, Copyright, Comment, Album and Genre.
struct TStreamInfo : TTextTags {
  double Timestamp = -1.0;                   // days since 1899-12-30, local; 0: now; negative: none
  int Year = -1;
  int Track = -1;
};

struct TOutputOptions {
  std::string FileName;                      // empty: the output's file name
  std::string ForceFormat;
  int PacketSize = -1;
  int MuxRate = -1;
  float MuxDelay = -1.0f;                    // s
  float MuxPreload = -1.0f;                  // s
  std::string AudioCodec;                    // default audio codec
  std::string AudioPreset;
  bool DisableAudio = false;
  int AudioVolume = -1;
  int AudioChannels = -1;
  int AudioSampleRate = -1;
  int AudioBitrate = -1;                     // bits/s
  int AudioBitrateTolerance = -1;
  std::string AudioLanguage;
  int AudioSync = 0;
  std::string AudioTag;
  std::string VideoCodec;                    // default video codec
  std::string VideoPreset;
  bool DisableVideo = false;
  std::string FrameRate;
  std::string FrameSize;                     // default frame size
  std::string AspectRatio;
  int CropTop = -1, CropBottom = -1, CropLeft = -1, CropRight = -1;
  int GopSize = -1;
  int VideoBitrate = -1;                     // bits/s
  int MaxRate = -1;
  int MinRate = -1;
  int VideoBitrateTolerance = -1;
  int BufSize = -1;
  int VideoSync = -1;
  std::string VideoTag;
  std::string VideoFilters;                  // default video filters
  std::string VideoLanguage;
  std::string SubtitleCodec;                 // default subtitle codec
  std::string SubtitlePreset;
  bool DisableSubtitle = false;
  std::string SubtitleLanguage;
  bool InputSync = false;
  bool CopyTs = false;
  std::int64_t StartTime = kNoTime;     // µs
  std::int64_t RecordingTime = kNoTime; // µs
  TStreamInfo StreamInfo;
  int TargetType = 0;                        // 0 none, 1 vcd, 2 svcd, 3 dvd
  int TargetNorm = 0;                        // 0 auto, 1 pal, 2 ntsc
  int DefaultNorm = 1;                       // 1 pal, else ntsc
  bool CustomHook = false;                   // frames go to the component's custom-hook event
  bool Join = false;
  bool CreateNew = false;                    // the file must not exist yet (nor a link at its name)
  std::string ExtraOptions;                  // option-list text
};

}  // namespace quib
