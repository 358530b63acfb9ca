// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/probe/AVProbe.h"

#include <algorithm>

#include "engine/probe/InfoText.h"
#include "engine/probe/MediaTags.h"
#include "engine/probe/StreamCodec.h"
#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/CodecLock.h"
#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/TextFormat.h"
#include "engine/runtime/UnicodeProtocol.h"
#include "engine/runtime/WideUrl.h"

namespace quib {
namespace {

// AV_TIME_BASE ticks per second, so rescaling into this base yields microseconds. The container's
// own start_time and duration are already in this base.
constexpr AVRational kMicroseconds{1, AV_TIME_BASE};
// IsLoaded stores and logs this text whenever a query runs without a file.
const char kNotLoaded[] = "file not loaded.";

// LoadFile and AttachContext call this before CloseFile, so a missing library throws and leaves
// the current file in place. The libraries are checked in the order codec, format, util, scale,
// and the first missing one names the message.
void CheckLibraries() {
  static const struct {
    TLibraryId Id;
    const char* Message;
  } kNeeded[] = {
      {liCodec, "LibAVCodec not loaded."},
      {liFormat, "LibAVFormat not loaded."},
      {liUtil, "LibAVUtil not loaded."},
      {liScale, "LibSwScale not loaded."},
  };
  for (const auto& library : kNeeded)
    if (!FFLoader().IsLoaded(library.Id)) throw EEngineError(library.Message);
}

// The lock covers only this one call and is released when the guard leaves scope. A negative
// return is a libav error code.
int ReadStreamInfo(AVFormatContext* input) {
  TCodecLockGuard guard(CodecLock());
  return ff::avformat_find_stream_info(input, nullptr);
}

// The size the demuxer reports; 0 when it knows none.
std::int64_t ReportedSize(const AVFormatContext* context) {
  // A null I/O context and a negative avio_size (an error or an unknown size) both become 0.
  return context->pb ? std::max<std::int64_t>(ff::avio_size(context->pb), 0) : 0;
}

// The microseconds of a stream time, -1 when the stream has none.
std::int64_t ToMicroseconds(std::int64_t value, AVRational base) {
  // Example: 90000 in time base 1/90000 gives 1000000.
  return value == AV_NOPTS_VALUE ? -1 : ff::av_rescale_q(value, base, kMicroseconds);
}

// Keeps a value in its own unit and maps only the unknown marker to -1.
std::int64_t OrMinusOne(std::int64_t value) { return value == AV_NOPTS_VALUE ? -1 : value; }

// The caller has already emptied info, so a field the stream lacks keeps its default.
void FillCommon(AVStream* stream, TMediaStreamInfo& info) {
  AVRational& base = stream->time_base;
  // This changes the stream's own time base, also in an attached context. A zero denominator
  // becomes the numerator, or 1 when both are zero (1/0 turns into 1/1, 0/0 into 0/1), so the
  // rescales below never divide by zero.
  if (base.den == 0) base.den = base.num != 0 ? base.num : 1;
  info.Language = TagValue(stream->metadata, "language");
  // When no codec context can be made, CodecName stays empty.
  if (TCodecContextPtr codec = StreamCodec(stream)) info.CodecName = CodecDescription(codec.get(), false);
  info.StartTime = OrMinusOne(stream->start_time);
  info.StartTimeUs = ToMicroseconds(stream->start_time, base);
  info.Duration = OrMinusOne(stream->duration);
  info.DurationUs = ToMicroseconds(stream->duration, base);
  info.BitRate = stream->codecpar->bit_rate;
}

// Width / height shown: a sample aspect ratio the stream does not know counts as square.
float DisplayAspect(const AVCodecParameters* codec) {
  // A height of zero or less gives -1, the "unknown" value of AspectRatio.
  if (codec->height <= 0) return -1.0f;
  const AVRational pixel = codec->sample_aspect_ratio;
  // Example: 720x576 with sample aspect 16:15 gives 16/15 * 720 / 576 = 1.333.
  const double ratio = pixel.num > 0 && pixel.den > 0 ? av_q2d(pixel) : 1.0;
  return static_cast<float>(ratio * codec->width / codec->height);
}

}  // namespace

// Releases the input rather than calling CloseFile: an owned context is closed, and an attached
// one is only dropped.
TCustomAVProbe::~TCustomAVProbe() { ReleaseInput(); }

bool TCustomAVProbe::LoadFile(const std::string& fileName, const std::string& formatName) {
  CheckLibraries();
  // The previous file is dropped before any check, so even a failed call leaves it closed. An
  // unknown format name sets LastErrorText without logging it, while an open failure is also
  // logged.
  CloseFile();
  const AVInputFormat* format = formatName.empty() ? nullptr : ff::av_find_input_format(formatName.c_str());
  if (!formatName.empty() && !format) {
    LastErrorText = Format("Unknown input format: %s", formatName.c_str());
    return false;
  }
  // OwnsInput is set only after a successful open, so a failed open never leads the prober to
  // close a context.
  if (const int code = OpenInputUrl(Input, WideNameToUrl(fileName), format, nullptr); code < 0) {
    Fail(llError, ErrorText(fileName, code));
    return false;
  }
  OwnsInput = true;
  // The context is owned by now, so this failure goes through CloseFile, which closes it and
  // resets the counts.
  if (ReadStreamInfo(Input) < 0) {
    LastErrorText = Format("%s: could not find codec parameters", fileName.c_str());
    CloseFile();
    return false;
  }
  UpdateInfo();
  // Stored after UpdateInfo and cleared by every CloseFile, so ForcedFormat is non-empty only
  // while a file loaded with a forced demuxer is open.
  ForcedFormatName = formatName;
  return true;
}

// Every load, attach and close ends here. The method is virtual so TAVProbe can derive its start
// position from the fresh counts.
void TCustomAVProbe::UpdateInfo() {
  // Without a context, every count and first index stays -1.
  Counts = TCounts{};
  if (!Input) return;
  Counts.FileSize = ReportedSize(Input);
  // When the demuxer knows no size, the size of the file named by the context's URL is used if
  // that file exists; otherwise the size stays 0.
  if (Counts.FileSize <= 0) {
    const std::string name = WideUrlToName(Input->url ? Input->url : "");
    Counts.FileSize = FileExists(name) ? FileSizeOf(name) : Counts.FileSize;
  }
  Counts.StreamCount = static_cast<int>(Input->nb_streams);
  Counts.ProgramCount = static_cast<int>(Input->nb_programs);
  // With a file the counts start at 0 (against -1 without one). The first indexes stay -1 until a
  // stream of that kind is seen.
  Counts.AudioStreamCount = Counts.VideoStreamCount = Counts.SubtitleStreamCount = 0;
  for (int i = 0; i < Counts.StreamCount; ++i) {
    // Post-increments the count and records i only for the first stream of a kind. Example:
    // streams video, audio, video give VideoStreamCount 2, FirstVideoStream 0 and FirstAudioStream
    // 1.
    const auto count = [i](int& number, int& first) {
      if (number++ == 0) first = i;
    };
    // Other media types add only to StreamCount.
    switch (Input->streams[i]->codecpar->codec_type) {
      case AVMEDIA_TYPE_VIDEO: count(Counts.VideoStreamCount, Counts.FirstVideoStream); break;
      case AVMEDIA_TYPE_AUDIO: count(Counts.AudioStreamCount, Counts.FirstAudioStream); break;
      case AVMEDIA_TYPE_SUBTITLE: count(Counts.SubtitleStreamCount, Counts.FirstSubtitleStream); break;
      default: break;
    }
  }
}

// The previous file is closed first. The prober never closes the new context, and null leaves it
// without a file.
void TCustomAVProbe::AttachContext(AVFormatContext* context) {
  CheckLibraries();
  CloseFile();
  OwnsInput = false;
  Input = context;
  UpdateInfo();
}

// UpdateInfo is called last through the virtual, so a derived prober resets its own state for the
// empty context too.
void TCustomAVProbe::CloseFile() {
  ForcedFormatName.clear();
  ReleaseInput();
  UpdateInfo();
}

void TCustomAVProbe::ReleaseInput() {
  // Closes only what LoadFile opened. Input and OwnsInput are reset in both cases.
  if (Input && OwnsInput) CloseInputUrl(Input);
  Input = nullptr;
  OwnsInput = false;
}

// The guard of every query: on failure it sets LastErrorText and logs a warning, so callers just
// return their empty value.
bool TCustomAVProbe::IsLoaded() {
  if (Input) return true;
  Fail(llWarning, kNotLoaded);
  return false;
}

// The message is stored before it is logged, so LastErrMsg already holds it while the logger runs.
void TCustomAVProbe::Fail(TLogLevel level, const std::string& message) {
  LastErrorText = message;
  GetLogger().Log(this, level, message);
}

bool TCustomAVProbe::GetFileStreamInfo(TFileStreamInfo& info) {
  // Emptying info first makes a failed call leave every field at its default.
  info = TFileStreamInfo{};
  if (!IsLoaded()) return false;
  info.StartTime = OrMinusOne(Input->start_time);
  info.Duration = OrMinusOne(Input->duration);
  info.BitRate = Input->bit_rate;
  info.Timestamp = CreationTime(Input->metadata);
  // This is the demuxer's size only (0 when unknown), unlike FileSize(), which may fall back to
  // the file on disk.
  info.FileSize = ReportedSize(Input);
  info.Title = TagValue(Input->metadata, "title");
  // Files of today name the author "artist".
  info.Author = TagValue(Input->metadata, "author");
  // When both tags are absent, Author stays empty.
  if (info.Author.empty()) info.Author = TagValue(Input->metadata, "artist");
  info.Copyright = TagValue(Input->metadata, "copyright");
  info.Comment = TagValue(Input->metadata, "comment");
  info.Album = TagValue(Input->metadata, "album");
  info.Genre = TagValue(Input->metadata, "genre");
  return true;
}

// Both error messages say "video" for any kind other than audio.
AVStream* TCustomAVProbe::StreamOfKind(int index, int kind) {
  if (!IsLoaded()) return nullptr;
  const bool audio = kind == AVMEDIA_TYPE_AUDIO;
  // A negative index takes the first stream of the kind; -1 there means the file has none.
  if (index < 0) {
    index = audio ? Counts.FirstAudioStream : Counts.FirstVideoStream;
    if (index < 0) {
      Fail(llError, audio ? "no audio stream." : "no video stream.");
      return nullptr;
    }
  }
  if (index >= Counts.StreamCount) {
    Fail(llError, Format("stream index #%d is invalid.", index));
    return nullptr;
  }
  AVStream* stream = Input->streams[index];
  // Example: asking for index 1 as video, in a file whose stream 1 is audio, fails with "stream #1
  // is not video stream.".
  if (stream->codecpar->codec_type != kind) {
    Fail(llError, Format("stream #%d is not %s stream.", index, audio ? "audio" : "video"));
    return nullptr;
  }
  return stream;
}

// Returns the stream so the caller can fill the kind-specific fields. On null, info is already
// reset.
template <class TInfo>
AVStream* TCustomAVProbe::DescribeStream(int index, int kind, TInfo& info) {
  info = TInfo{};
  AVStream* stream = StreamOfKind(index, kind);
  if (stream) FillCommon(stream, info);
  return stream;
}

bool TCustomAVProbe::GetAudioStreamInfo(int index, TAudioStreamInfo& info) {
  const AVStream* stream = DescribeStream(index, AVMEDIA_TYPE_AUDIO, info);
  if (!stream) return false;
  const AVCodecParameters* codec = stream->codecpar;
  info.Channels = codec->ch_layout.nb_channels;
  info.SampleRate = codec->sample_rate;
  info.SampleFormat = codec->format;
  return true;
}

bool TCustomAVProbe::GetVideoStreamInfo(int index, TVideoStreamInfo& info) {
  const AVStream* stream = DescribeStream(index, AVMEDIA_TYPE_VIDEO, info);
  if (!stream) return false;
  const AVCodecParameters* codec = stream->codecpar;
  info.Height = codec->height;
  info.Width = codec->width;
  info.AspectRatio = DisplayAspect(codec);
  info.PixelFormat = codec->format;
  info.FrameRateNum = stream->r_frame_rate.num;
  info.FrameRateDen = stream->r_frame_rate.den;
  return true;
}

bool TCustomAVProbe::IsAudioStream(int index) { return IsStreamOfKind(index, AVMEDIA_TYPE_AUDIO); }

bool TCustomAVProbe::IsVideoStream(int index) { return IsStreamOfKind(index, AVMEDIA_TYPE_VIDEO); }

// Unlike the Get*StreamInfo calls, a negative index here is an error, not the first stream of the
// kind.
bool TCustomAVProbe::IsStreamOfKind(int index, int kind) {
  if (!IsLoaded()) return false;
  if (index < 0 || index >= Counts.StreamCount) {
    Fail(llError, Format("stream index #%d is invalid.", index));
    return false;
  }
  return Input->streams[index]->codecpar->codec_type == kind;
}

// An absent URL yields an empty name.
std::string TCustomAVProbe::FileName() {
  if (!IsLoaded()) return {};
  return WideUrlToName(Input->url ? Input->url : "");
}

std::string TCustomAVProbe::FormatName() {
  if (!IsLoaded()) return {};
  return Input->iformat->name;
}

std::string TCustomAVProbe::GetInfoText() {
  if (!IsLoaded()) return {};
  // Passes Counts.FileSize, which may be the size on disk when the demuxer reports none.
  return InfoText(Input, FileName(), Counts.FileSize);
}

void TAVProbe::UpdateInfo() {
  // The base runs first so the first-stream indexes are current. Position is then reset and
  // recomputed for each new context.
  TCustomAVProbe::UpdateInfo();
  Position = 0;
  AVFormatContext* input = Context();
  if (!input) return;
  // Video wins over audio. A file with neither uses only the container's start.
  const int first = FirstVideoStream() >= 0 ? FirstVideoStream() : FirstAudioStream();
  const AVStream* stream = first >= 0 ? input->streams[first] : nullptr;
  // Example: start_time 3600 in base 1/90000 gives 40000 microseconds. When the chosen stream has
  // no start time, the container's start is used; it is already in microseconds.
  if (stream && stream->start_time != AV_NOPTS_VALUE)
    Position = ff::av_rescale_q(stream->start_time, stream->time_base, kMicroseconds);
  else if (input->start_time != AV_NOPTS_VALUE)
    Position = input->start_time;
}

// The base CloseFile also reaches this class's UpdateInfo, which with no context leaves Position
// at 0.
void TAVProbe::CloseFile() {
  Position = 0;
  TCustomAVProbe::CloseFile();
}

}  // namespace quib
