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

namespace quib {

inline constexpr int MaxFiles = 20;
inline constexpr int MaxStreams = 20;
inline constexpr int MaxStreamMaps = MaxFiles * MaxStreams;
inline constexpr int MaxMetaDataMaps = 20;

inline constexpr std::int64_t kNoRecordingTime = INT64_MAX;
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
  bool VideoDisable = false;                 // pending video
  int VideoDiscard = 0;
  std::string VideoCodecName;                // pending video
  int VideoStreamCopy = 0;                   // pending video
  std::uint32_t VideoCodecTag = 0;
  std::string VideoLanguage;                 // pending video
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
  bool AudioDisable = false;                 // pending audio
  int AudioChannels = 2;
  std::string AudioCodecName;                // pending audio
  int AudioStreamCopy = 0;                   // pending audio
  std::uint32_t AudioCodecTag = 0;
  std::string AudioLanguage;                 // pending audio
  bool SubtitleDisable = false;              // pending subtitle
  std::string SubtitleCodecName;             // pending subtitle
  int SubtitleStreamCopy = 0;                // pending subtitle
  std::string SubtitleLanguage;              // pending subtitle
  std::uint32_t SubtitleCodecTag = 0;
  float MuxPreload = 0.5f;                   // seconds
  float MuxMaxDelay = 0.7f;                  // seconds
  std::int64_t RecordingTime = kNoRecordingTime;  // µs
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
  int ThreadCount = 1;
  bool InputSync = false;
  std::int64_t LimitFileSize = 0;            // bytes; 0: none
  bool ForceFps = false;
  float DtsDeltaThreshold = 10;              // seconds
  int SwsFlags = 4;                          // bicubic
  TBsfChain VideoBsfChain, AudioBsfChain, SubtitleBsfChain;  // next output stream of the kind
};

}  // namespace quib
