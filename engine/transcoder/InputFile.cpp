// SPDX-License-Identifier: GPL-2.0-or-later
// Opening an input file of a job.

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/CodecLock.h"
#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/TextFormat.h"
#include "engine/runtime/UnicodeProtocol.h"
#include "engine/runtime/WideUrl.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/FrameLimits.h"

namespace quib {
namespace {

// The parameters raw demuxers and capture devices take, from the job's settings.
TDictionaryPtr DemuxerParameters(const TTranscoderSettings& s, TDictionaryPtr privateOptions) {
  // av_dict_set with flags 0 replaces an existing key, so the job's settings below win over a
  // same-named private format option; sample_rate and channels are always set, the rest only when
  // present.
  TDictionaryPtr parameters = std::move(privateOptions);
  const auto set = [&](const char* key, const std::string& value) {
    ff::av_dict_set(InOut(parameters), key, value.c_str(), 0);
  };
  // Both parts must be non-zero; 30000/1001 is passed as "30000/1001".
  if (s.FrameRate.num && s.FrameRate.den) set("framerate", Format("%d/%d", s.FrameRate.num, s.FrameRate.den));
  set("sample_rate", std::to_string(s.AudioSampleRate));
  set("channels", std::to_string(s.AudioChannels));
  if (s.FrameWidth && s.FrameHeight) set("video_size", Format("%dx%d", s.FrameWidth, s.FrameHeight));
  // A negative FramePixFmt (AV_PIX_FMT_NONE is -1) adds no pixel_format.
  if (s.FramePixFmt >= 0) set("pixel_format", ff::av_get_pix_fmt_name(static_cast<AVPixelFormat>(s.FramePixFmt)));
  if (s.VideoChannel) set("channel", std::to_string(s.VideoChannel));
  if (!s.VideoStandard.empty()) set("standard", s.VideoStandard);
  if (s.LoopInput) set("loop", "1");
  return parameters;
}

// Keeps only the streams of the program with the given id; false when the file has none.
bool SelectProgram(AVFormatContext* context, int programId) {
  // Every stream is discarded first and only those listed by a matching program are enabled again,
  // so streams in no program, or only in other programs, stay discarded.
  for (unsigned i = 0; i < context->nb_streams; ++i) context->streams[i]->discard = AVDISCARD_ALL;
  bool found = false;
  for (unsigned p = 0; p < context->nb_programs; ++p) {
    AVProgram* program = context->programs[p];
    if (program->id != programId) {
      program->discard = AVDISCARD_ALL;
      continue;
    }
    found = true;
    for (unsigned s = 0; s < program->nb_stream_indexes; ++s)
      context->streams[program->stream_index[s]]->discard = AVDISCARD_DEFAULT;
  }
  // A file without programs gives false.
  return found;
}

double RationalValue(AVRational r) { return r.den ? static_cast<double>(r.num) / r.den : 0.0; }

}  // namespace

const AVCodec* TCustomFFmpeg::FindCodec(const std::string& name, AVMediaType type, bool encoder, int strictness) {
  // An empty name means nothing is forced.
  if (name.empty()) return nullptr;
  const char* kind = encoder ? "encoder" : "decoder";
  const AVCodec* codec = encoder ? ff::avcodec_find_encoder_by_name(name.c_str())
                                 : ff::avcodec_find_decoder_by_name(name.c_str());
  if (!codec) throw ERefusal(Format("Unknown %s '%s'", kind, name.c_str()));
  if (codec->type != type) throw ERefusal(Format("Invalid %s type '%s'", kind, name.c_str()));
  // Lower strictness values are more permissive, so only a strictness at or below
  // FF_COMPLIANCE_EXPERIMENTAL lets an experimental codec through.
  if ((codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) && strictness > FF_COMPLIANCE_EXPERIMENTAL) {
    std::string message = Format("%s '%s' is experimental and might produce bad results.\r\n"
                                 "Add '-strict experimental' if you want to use it.",
                                 kind, codec->name);
    // The default codec of the same id is suggested only when it is not experimental itself.
    const AVCodec* other = encoder ? ff::avcodec_find_encoder(codec->id) : ff::avcodec_find_decoder(codec->id);
    if (other && !(other->capabilities & AV_CODEC_CAP_EXPERIMENTAL))
      message += Format("\r\nOr use the non experimental %s '%s'.", kind, other->name);
    throw ERefusal(message);
  }
  return codec;
}

bool TCustomFFmpeg::OpenInputFile(const std::string& fileName) {
  // Looked up before the try, so an unknown format name, like an FFmpegException from OpenInput,
  // reaches the caller instead of becoming false.
  const AVInputFormat* format = TakeInputFormat();
  // Every open, whatever its result, consumes the pending decoder names and video channel.
  const auto finish = [this](bool opened) {
    for (TPendingStream& pending : Settings.Pending) pending.CodecName.clear();
    Settings.VideoChannel = 0;
    return opened;
  };
  try {
    OpenInput(fileName, format);
  } catch (const ERefusal& refusal) {
    LastErrorMessage = refusal.what();
    return finish(false);
  }
  return finish(true);
}

const AVInputFormat* TCustomFFmpeg::TakeInputFormat() {
  if (Settings.FormatName.empty()) return nullptr;
  const AVInputFormat* format = ff::av_find_input_format(Settings.FormatName.c_str());
  if (!format) throw FFmpegException(Format("Unknown input format: \"%s\"", Settings.FormatName.c_str()));
  // Cleared only after a successful lookup, so a format applies to the next opened file alone.
  Settings.FormatName.clear();
  return format;
}

void TCustomFFmpeg::OpenInput(const std::string& fileName, const AVInputFormat* format) {
  // The file stays owned here until AddInput moves it into InputFiles, so a throw before that
  // frees it.
  auto input = std::make_unique<TInputFile>();
  input->Url = WideNameToUrl(fileName);
  input->Context.reset(ff::avformat_alloc_context());
  if (!input->Context) throw FFmpegException("avformat_alloc_context failed");
  ApplyLibraryOptions(input->Context.get(), LibraryOptions.FormatContextDefaults(), ofDecoding);
  // Forced codec ids must be on the context before the open; an unknown forced name refuses the
  // file before anything is opened.
  const TForcedDecoders forced = ForceDecoders(*input->Context);

  TDictionaryPtr parameters = DemuxerParameters(Settings, LibraryOptions.PrivateFormatOptions());
  if (const int opened = OpenInputUrl(*InOut(input->Context), input->Url, format, InOut(parameters)); opened < 0)
    throw ERefusal(ErrorText(fileName, opened));
  // Program id 0 means no selection; the id is consumed only once found, so a refusal leaves it
  // set.
  if (Settings.ProgramId != 0) {
    if (!SelectProgram(input->Context.get(), Settings.ProgramId)) throw ERefusal("Specified program id not found");
    Settings.ProgramId = 0;
  }
  FindStreamInfo(*input->Context, fileName);
  // The returned position sets the file's timestamp offset in AddInput.
  const std::int64_t timestamp = SeekToStart(*input->Context, fileName);
  ReadInputStreams(*input, forced);
  AddInput(std::move(input), timestamp);
}

TCustomFFmpeg::TForcedDecoders TCustomFFmpeg::ForceDecoders(AVFormatContext& context) {
  // Pending[k] follows the order of types (video, audio, subtitle), and each lookup uses that
  // type's strictness from the codec defaults.
  TForcedDecoders forced{};
  const AVMediaType types[kStreamKindCount] = {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_SUBTITLE};
  for (int k = 0; k < kStreamKindCount; ++k)
    forced[k] = FindCodec(Settings.Pending[k].CodecName, types[k], false,
                          LibraryOptions.CodecDefaults(types[k])->strict_std_compliance);
  const auto idOf = [](const AVCodec* codec) { return codec ? codec->id : AV_CODEC_ID_NONE; };
  // PgmyuvCompat overrides any forced video decoder; no forced decoder gives AV_CODEC_ID_NONE,
  // which forces nothing.
  context.video_codec_id = Settings.PgmyuvCompat ? AV_CODEC_ID_PGMYUV : idOf(forced[0]);
  context.audio_codec_id = idOf(forced[1]);
  context.subtitle_codec_id = idOf(forced[2]);
  context.flags |= AVFMT_FLAG_NONBLOCK;
  return forced;
}

// Without a verbose level below 0, streams whose parameters stay unknown refuse the file.
void TCustomFFmpeg::FindStreamInfo(AVFormatContext& context, const std::string& fileName) {
  int found;
  {
    // avformat_find_stream_info may open decoders to probe streams, so it runs under the codec
    // lock.
    TCodecLockGuard guard(CodecLock());
    found = ff::avformat_find_stream_info(&context, nullptr);
  }
  // A negative verbose level accepts the file even when probing failed; otherwise the failure is
  // logged and refuses it.
  if (found >= 0 || Settings.Verbose < 0) return;
  const std::string message = Format("%s: could not find codec parameters", fileName.c_str());
  GetLogger().Log(this, llVerbose, message);
  throw ERefusal(message);
}

// The start position asked for, in µs of the file's clock; a failed seek is only logged.
std::int64_t TCustomFFmpeg::SeekToStart(AVFormatContext& context, const std::string& fileName) {
  // StartTime is in microseconds, shifted by the file's own start: 10 s asked of a file starting
  // at 1.4 s gives 11,400,000.
  std::int64_t timestamp = Settings.StartTime;
  if (context.start_time != AV_NOPTS_VALUE) timestamp += context.start_time;
  // Without a start time no seek is made, yet the file's start is still returned; stream -1 takes
  // AV_TIME_BASE units and BACKWARD seeks to a position at or before the target.
  if (Settings.StartTime != 0) {
    if (ff::av_seek_frame(&context, -1, timestamp, AVSEEK_FLAG_BACKWARD) < 0 && Settings.Verbose > 0)
      GetLogger().LogFmt(this, llVerbose, "%s: could not seek to position %0.3f", fileName.c_str(),
                         static_cast<double>(timestamp) / 1000000);
    // Consumed, so the next file starts at its beginning unless a new start is set.
    Settings.StartTime = 0;
  }
  return timestamp;
}

void TCustomFFmpeg::AddInput(std::unique_ptr<TInputFile> input, std::int64_t timestamp) {
  const AVFormatContext& context = *input->Context;
  // TotalDuration becomes the longest duration over all inputs; an unknown duration leaves it
  // unchanged.
  if (context.duration != AV_NOPTS_VALUE && context.duration > TotalDuration) TotalDuration = context.duration;
  // Without CopyTs the start position is subtracted so timestamps begin near zero: offset 0 and
  // position 11,400,000 give -11,400,000.
  input->TsOffset = Settings.CopyTs ? Settings.InputTsOffsetOpt : Settings.InputTsOffsetOpt - timestamp;
  input->TsScale = NextInputTsScale;
  // Consumed, so the next file starts with all scales zero.
  NextInputTsScale.fill(0);
  if (Settings.Verbose >= 0)
    ff::av_dump_format(input->Context.get(), static_cast<int>(InputFiles.size()), input->Url.c_str(), 0);
  InputFiles.push_back(std::move(input));
}

// Makes each stream's decoder and takes the frame and audio settings over
// from the streams, so outputs default to the input's size, rate and channels.
void TCustomFFmpeg::ReadInputStreams(TInputFile& input, const TForcedDecoders& forced) {
  for (unsigned i = 0; i < input.Context->nb_streams; ++i) {
    AVStream* stream = input.Context->streams[i];
    const AVMediaType type = stream->codecpar->codec_type;
    if (type < AVMEDIA_TYPE_UNKNOWN || type > AVMEDIA_TYPE_ATTACHMENT) throw FFmpegException("invalid codec_type");
    // Every stream gets a decoder entry, data and attachments too, so input.Streams stays indexed
    // like the file's streams.
    AVCodecContext* decoder = AddDecoder(input, *stream);
    // Any type but video and audio maps to skSubtitle; data and attachments leave the loop below
    // before kind is used.
    const TStreamKind kind = type == AVMEDIA_TYPE_VIDEO   ? skVideo
                             : type == AVMEDIA_TYPE_AUDIO ? skAudio
                                                          : skSubtitle;
    if (type == AVMEDIA_TYPE_VIDEO) TakeVideoSettings(*stream, *decoder);
    if (type == AVMEDIA_TYPE_AUDIO) TakeAudioSettings(*decoder);
    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_SUBTITLE) continue;
    input.Streams.back().ForcedDecoder = forced[kind];
    // Disabling a kind discards its streams entirely; otherwise a non-zero VideoDiscard sets the
    // discard level of video streams.
    if (Settings.Pending[kind].Disable)
      stream->discard = AVDISCARD_ALL;
    else if (type == AVMEDIA_TYPE_VIDEO && Settings.VideoDiscard)
      stream->discard = static_cast<AVDiscard>(Settings.VideoDiscard);
  }
}

// The stream's decoder, filled from its parameters and the job's defaults.
AVCodecContext* TCustomFFmpeg::AddDecoder(TInputFile& input, const AVStream& stream) {
  // The file owns the decoder from here on, also when filling it fails.
  input.Streams.push_back({TCodecContextPtr(ff::avcodec_alloc_context3(nullptr)), nullptr});
  AVCodecContext* decoder = input.Streams.back().Decoder.get();
  if (!decoder || ff::avcodec_parameters_to_context(decoder, stream.codecpar) < 0)
    throw FFmpegException("avcodec_alloc_context failed");
  decoder->pkt_timebase = stream.time_base;
  const AVMediaType type = stream.codecpar->codec_type;
  // Subtitle and other streams get no library defaults.
  if (type == AVMEDIA_TYPE_VIDEO)
    ApplyLibraryOptions(decoder, LibraryOptions.CodecDefaults(AVMEDIA_TYPE_VIDEO), ofVideo | ofDecoding);
  if (type == AVMEDIA_TYPE_AUDIO)
    ApplyLibraryOptions(decoder, LibraryOptions.CodecDefaults(AVMEDIA_TYPE_AUDIO), ofAudio | ofDecoding);
  return decoder;
}

void TCustomFFmpeg::TakeVideoSettings(const AVStream& stream, AVCodecContext& decoder) {
  // Each video stream overwrites these settings, so the last one wins.
  Settings.FrameHeight = decoder.height;
  Settings.FrameWidth = decoder.width;
  Settings.FrameAspectRatio = static_cast<float>(
      RationalValue(stream.sample_aspect_ratio.num ? stream.sample_aspect_ratio : decoder.sample_aspect_ratio));
  // With known dimensions this becomes the display aspect: 720 by 576 at sample aspect 16/15 gives
  // 720 × 1.0667 / 576 = 1.333; zero sample aspect gives width over height, and with neither 4/3
  // is used.
  if (decoder.width != 0 && decoder.height != 0)
    Settings.FrameAspectRatio = Settings.FrameAspectRatio != 0
                                    ? decoder.width * Settings.FrameAspectRatio / decoder.height
                                    : static_cast<float>(decoder.width) / decoder.height;
  else if (Settings.FrameAspectRatio == 0)
    Settings.FrameAspectRatio = 4.0f / 3.0f;
  // An unknown pixel format is replaced on the decoder itself, not only in the settings.
  if (decoder.pix_fmt == AV_PIX_FMT_NONE) decoder.pix_fmt = AV_PIX_FMT_YUV420P;
  Settings.FramePixFmt = decoder.pix_fmt;
  // 1920 by 1080 at lowres 1 gives 960 by 540.
  if (decoder.lowres > 0) {
    Settings.FrameHeight >>= decoder.lowres;
    Settings.FrameWidth >>= decoder.lowres;
  }
  const AVRational real = stream.r_frame_rate, average = stream.avg_frame_rate;
  // Logged only when both rates are known and differ; the average is printed first, then the
  // container's.
  if (average.num && real.num && av_cmp_q(average, real) != 0 && Settings.Verbose >= 0)
    GetLogger().LogFmt(this, llInfo,
                       "Seems stream %d codec frame rate differs from container frame rate: "
                       "%2.2f (%d/%d) -> %2.2f (%d/%d)",
                       stream.index, RationalValue(average), average.num, average.den, RationalValue(real), real.num,
                       real.den);
  // Out-of-range rates fall back to the other field or to 25 instead of being taken as they are.
  Settings.FrameRate = SensibleRateOf(stream);
}

void TCustomFFmpeg::TakeAudioSettings(const AVCodecContext& decoder) {
  // Only a native-order layout has a bit mask; any other order stores 0.
  Settings.AudioChannelLayout =
      decoder.ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? static_cast<std::int64_t>(decoder.ch_layout.u.mask) : 0;
  Settings.AudioChannels = decoder.ch_layout.nb_channels;
  Settings.AudioSampleRate = decoder.sample_rate;
  Settings.AudioSampleFmt = decoder.sample_fmt;
}

}  // namespace quib
