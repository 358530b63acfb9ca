// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The prober: what a media file holds (format, size, duration, tags, and
// each stream's codec and properties) and a text describing it.
//
// A prober either opens a file itself (LoadFile) or describes a demuxer
// context that someone else opened (AttachContext), such as a transcoder's
// input. An attached context stays its opener's: the prober never closes it,
// and CloseFile (or attaching another context, or null) only forgets it.
// Whoever frees an attached context calls CloseFile on the prober first;
// until then the context must stay open.
//
// A prober is used from one thread at a time. Reading stream information
// holds the codec lock, since transcoders may open codecs meanwhile.
//
// LoadFile and AttachContext raise EEngineError when a library they need is
// not loaded. Every other failure returns false, -1 or an empty answer and
// leaves its text in LastErrMsg. Close the file before the libraries are
// unloaded.

#include <cstdint>
#include <string>

#include "engine/probe/StreamInfo.h"
#include "engine/runtime/FFBaseComponent.h"
#include "engine/runtime/FFmpegLogger.h"

struct AVFormatContext;
struct AVStream;

namespace quib {

class TCustomAVProbe : public TFFBaseComponent {
public:
  TCustomAVProbe() = default;
  ~TCustomAVProbe() override;

  // Opens a file (any name; formatName forces a demuxer when not empty) and
  // reads its stream information.
  bool LoadFile(const std::string& fileName, const std::string& formatName = {});
  // Recomputes sizes, counts and first-stream indexes from the context.
  virtual void UpdateInfo();
  // Describes a context opened elsewhere; null leaves the prober without a file.
  virtual void AttachContext(AVFormatContext* context);
  // Forgets the file, closing it when the prober opened it.
  virtual void CloseFile();

  // Queries: without a file they fail with "file not loaded.". A stream
  // index below 0 stands for the first stream of the kind.
  bool GetFileStreamInfo(TFileStreamInfo& info);
  bool GetAudioStreamInfo(int index, TAudioStreamInfo& info);
  bool GetVideoStreamInfo(int index, TVideoStreamInfo& info);
  bool IsAudioStream(int index);
  bool IsVideoStream(int index);
  std::string FileName();
  std::string FormatName();
  // Lines ended by CR LF; empty without a file.
  std::string GetInfoText();

  AVFormatContext* Context() const { return Input; }
  bool OwnsContext() const { return OwnsInput; }
  const std::string& LastErrMsg() const { return LastErrorText; }
  const std::string& ForcedFormat() const { return ForcedFormatName; }
  std::int64_t FileSize() const { return Counts.FileSize; }
  int StreamCount() const { return Counts.StreamCount; }
  int ProgramCount() const { return Counts.ProgramCount; }
  int AudioStreamCount() const { return Counts.AudioStreamCount; }
  int VideoStreamCount() const { return Counts.VideoStreamCount; }
  int SubtitleStreamCount() const { return Counts.SubtitleStreamCount; }
  int FirstAudioStream() const { return Counts.FirstAudioStream; }
  int FirstVideoStream() const { return Counts.FirstVideoStream; }
  int FirstSubtitleStream() const { return Counts.FirstSubtitleStream; }

private:
  // Size, counts and first indexes of the file: all -1 without one; a first
  // index is -1 when the file has no stream of the kind.
  struct TCounts {
    std::int64_t FileSize = -1;
    int StreamCount = -1;
    int ProgramCount = -1;
    int AudioStreamCount = -1;
    int VideoStreamCount = -1;
    int SubtitleStreamCount = -1;
    int FirstAudioStream = -1;
    int FirstVideoStream = -1;
    int FirstSubtitleStream = -1;
  };

  bool IsLoaded();
  void Fail(TLogLevel level, const std::string& message);
  void ReleaseInput();
  bool IsStreamOfKind(int index, int kind);
  // The stream a Get*StreamInfo call names, or null after a failure.
  AVStream* StreamOfKind(int index, int kind);
  // The same, with info emptied and what every stream tells filled in.
  template <class TInfo>
  AVStream* DescribeStream(int index, int kind, TInfo& info);

  AVFormatContext* Input = nullptr;
  bool OwnsInput = false;       // opened by LoadFile: closed by the prober
  std::string LastErrorText;
  std::string ForcedFormatName;
  TCounts Counts;
};

// The prober the engine's components and the application use. It also keeps
// the position where playing the file would start.
class TAVProbe : public TCustomAVProbe {
public:
  void UpdateInfo() override;
  void CloseFile() override;

  // Microseconds: the start of the first video stream (else the first audio
  // stream), else the file's start; 0 when none is known or without a file.
  std::int64_t StartPosition() const { return Position; }

private:
  std::int64_t Position = 0;
};

}  // namespace quib
