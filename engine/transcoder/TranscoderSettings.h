// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The settings of one transcoding job: what the options set and the files and
// streams opened next take over. The defaults here are the values after
// ResetOptions.
//
// Scopes: "pending" settings belong to the next output stream of their kind
// and return to their default when that stream is created; FormatName
// belongs to the next file opened; the rest hold for the whole job.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/bsf.h>
#include <libavutil/rational.h>
}

#include "engine/runtime/NoTime.h"

namespace quib {

inline constexpr int MaxFiles = 20;
inline constexpr int MaxStreams = 20;
inline constexpr int MaxStreamMaps = MaxFiles * MaxStreams;
inline constexpr int MaxMetaDataMaps = 20;

inline constexpr float kNoAudioQScale = -99999.0f;

// Frame-count limits per media type: video, audio, data, subtitle.
enum TFrameLimit { flVideo, flAudio, flData, flSubtitle };

struct TStreamMap {
  int FileIndex;
  int StreamIndex;
  int SyncFileIndex;
  int SyncStreamIndex;
};

struct TMetaDataMap {
  int OutFile;
  int InFile;
};

// One bitstream filter of a chain: the filter and the arguments after its name.
struct TBitstreamFilterSpec {
  const AVBitStreamFilter* Filter;
  std::string Args;
};
using TBsfChain = std::vector<TBitstreamFilterSpec>;

using TQuantMatrix = std::array<std::uint16_t, 64>;

// The media kinds whose next output stream takes settings of its own.
enum TStreamKind { skVideo, skAudio, skSubtitle };
inline constexpr int kStreamKindCount = 3;

// The kind an option name starting with 'v', 'a' or 's' is about.
inline TStreamKind StreamKindOfOption(const std::string& name) {
  return name[0] == 'v' ? skVideo : name[0] == 'a' ? skAudio : skSubtitle;
}

// The settings of the next output stream of one kind.
struct TPendingStream {
  bool Disable = false;
  std::string CodecName;
  int StreamCopy = 0;
  std::uint32_t CodecTag = 0;                // kept for the streams that follow
  std::string Language;
  TBsfChain BsfChain;

  // Back to the defaults once the stream is created (the chain went to the stream).
  void StreamCreated() {
    Disable = false;
    CodecName.clear();
    StreamCopy = 0;
    Language.clear();
    BsfChain.clear();
  }
};

struct TTranscoderSettings {
  std::string FormatName;                    // next file
  bool PgmyuvCompat = false;
  int FrameWidth = 0;
  int FrameHeight = 0;
  float FrameAspectRatio = 0;                // 0: not set
  int FramePixFmt = -1;                      // pending video; -1: none
  int AudioSampleFmt = -1;
  int CropTop = 0, CropBottom = 0, CropLeft = 0, CropRight = 0;
  std::array<int, 4> MaxFrames{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
  AVRational FrameRate{0, 0};                // 0/0: none
  float VideoQScale = 0;
  std::optional<TQuantMatrix> IntraMatrix, InterMatrix;
  std::string VideoRcOverride;
  int VideoDiscard = 0;
  bool SameQuality = false;
  bool Deinterlace = false;
  int TopFieldFirst = -1;
  int MeThreshold = 0;
  int IntraDcPrecision = 8;
  bool LoopInput = false;
  int LoopOutput = -1;
  bool QpHistogram = false;
  std::string VideoFilters;
  bool IntraOnly = false;
  int AudioSampleRate = 44100;
  std::int64_t AudioChannelLayout = 0;
  float AudioQScale = kNoAudioQScale;
  int AudioChannels = 2;
  float MuxPreload = 0.5f;                   // seconds
  float MuxMaxDelay = 0.7f;                  // seconds
  std::int64_t RecordingTime = kNoTime;  // µs
  std::int64_t StartTime = 0;                // µs
  std::int64_t RecTimestamp = 0;             // s
  std::int64_t InputTsOffsetOpt = 0;         // µs
  std::vector<std::pair<std::string, std::string>> Metadata;  // next output file
  bool DoHexDump = false, DoPktDump = false, DoPsnr = false;
  int DoPass = 0;
  std::string PassLogFileName;
  int VideoSyncMethod = -1;
  int AudioSyncMethod = 0;
  float AudioDriftThreshold = 0.1f;          // seconds
  bool CopyTs = false;
  bool Shortest = false;
  int VideoGlobalHeader = 0;
  std::string VStatsFileName;
  int ProgramId = 0;                         // next input
  int CopyInitialNonKeyframes = 0;
  bool RateEmu = false;
  int VideoChannel = 0;                      // next input
  std::string VideoStandard;                 // next input
  int AudioVolume = 256;
  bool ExitOnError = false;
  bool UsingVhook = false;
  int Verbose = 1;
  int ThreadCount = 1;                       // codec threads; 0: as many as the libraries choose
  bool CreateNewOutput = false;              // outputs are new files: an existing name is refused
  bool InputSync = false;
  std::int64_t LimitFileSize = 0;            // bytes; 0: none
  bool ForceFps = false;
  float DtsDeltaThreshold = 10;              // seconds
  int SwsFlags = 4;                          // bicubic
  std::array<TPendingStream, kStreamKindCount> Pending;  // by TStreamKind
};

}  // namespace quib
