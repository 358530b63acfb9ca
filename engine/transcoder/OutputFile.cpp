// SPDX-License-Identifier: GPL-2.0-or-later
// Creating an output file of a job and its streams.

#include <cstdlib>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/Conversions.h"
#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/LocalFiles.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/TextFormat.h"
#include "engine/runtime/UnicodeProtocol.h"
#include "engine/runtime/WideUrl.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/EncoderChoices.h"
#include "engine/transcoder/LegacyOptions.h"

namespace quib {
namespace {

// Whether a codec's list (ended by end) holds value; a codec without a list takes any.
template <class T>
bool Contains(const T* list, T value, T end) {
  // A null list means the codec states no restriction.
  if (!list) return true;
  for (; *list != end; ++list)
    if (*list == value) return true;
  return false;
}

// The list ends at 0 and must have at least one entry, since rates[0] is read first. The strict <
// keeps the earlier rate on ties: {44100, 48000} with 46050 wanted gives 44100, as both are 1950
// away.
int ClosestSampleRate(const int* rates, int wanted) {
  int best = rates[0];
  for (const int* rate = rates; *rate; ++rate)
    if (std::abs(*rate - wanted) < std::abs(best - wanted)) best = *rate;
  return best;
}

// Image sequences need a number pattern in the name unless the muxer is told to
// overwrite one file ("update").
bool NeedsNumberedNames(const AVOutputFormat* format, const AVDictionary* options) {
  // Formats flagged AVFMT_NEEDNUMBER always need the pattern; image2 needs it unless "update" is a
  // non-zero integer, e.g. update=1 lifts the need.
  if (format->flags & AVFMT_NEEDNUMBER) return true;
  const AVDictionaryEntry* update = ff::av_dict_get(options, "update", nullptr, 0);
  // atoi makes a non-numeric "update" count as 0, so the pattern is still needed.
  return std::string(format->name) == "image2" && !(update && std::atoi(update->value) != 0);
}

// The stream takes the pending language; the pending settings start over.
void StreamCreated(TOutputStreamSettings& stream, TPendingStream& pending) {
  // The language must be stored before StreamCreated resets the pending settings, which would
  // otherwise lose it.
  if (!pending.Language.empty()) ff::av_dict_set(&stream.Stream->metadata, "language", pending.Language.c_str(), 0);
  pending.StreamCreated();
}

// The sample aspect ratio that shows a frame of the given size at the display ratio.
AVRational SampleAspect(float displayRatio, int width, int height) {
  // Example: display 16/9 at 720x576 gives 1.7778 * 576 / 720 ≈ 1.422. Without a frame size the
  // ratio is scaled by 3/4, so 4/3 gives 1 (square pixels).
  const double ratio =
      width != 0 && height != 0 ? static_cast<double>(displayRatio) * height / width : displayRatio * 3.0 / 4.0;
  const TRational sar = DoubleToRational(ratio, 255);
  return AVRational{sar.Num, sar.Den};
}

// The subtitle stream of the inputs the run takes: the one with the most frames,
// the first on ties; null without one.
const AVStream* SubtitleSource(const std::vector<std::unique_ptr<TInputFile>>& inputs) {
  // Streams whose discard is AVDISCARD_ALL are skipped; the strict > keeps the first stream found
  // when frame counts tie.
  const AVStream* found = nullptr;
  for (const auto& input : inputs)
    for (unsigned s = 0; s < input->Context->nb_streams; ++s) {
      const AVStream* stream = input->Context->streams[s];
      if (stream->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE || stream->discard == AVDISCARD_ALL) continue;
      if (!found || stream->nb_frames > found->nb_frames) found = stream;
    }
  return found;
}

// Text subtitles become any text subtitles, pictures only pictures.
bool CanEncodeFrom(const AVCodec& encoder, AVCodecID source) {
  // Without a descriptor on either side the encoder is not accepted.
  const AVCodecDescriptor* to = ff::avcodec_descriptor_get(encoder.id);
  const AVCodecDescriptor* from = ff::avcodec_descriptor_get(source);
  if (!to || !from) return false;
  const int kinds = AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB;
  // The same codec id is always accepted; otherwise both sides must share the text-subtitle or the
  // bitmap-subtitle property.
  return encoder.id == source || (to->props & from->props & kinds) != 0;
}

}  // namespace

// Returns the number of outputs, or -1 with the message kept in LastErrorMessage; only ERefusal is
// turned into -1, and other exceptions propagate.
int TCustomFFmpeg::CreateOutputFile(const std::string& fileName, bool join) {
  try {
    CreateOutput(fileName, join);
  } catch (const ERefusal& refusal) {
    LastErrorMessage = refusal.what();
    return -1;
  }
  return OutputFileCount();
}

void TCustomFFmpeg::CreateOutput(const std::string& fileName, bool join) {
  // Once JoinInputs has run, no further output can be created.
  if (JoinMode) throw ERefusal("Cannot join more than one output file.");
  RefuseInputAsOutput(fileName);
  // Recomputed for each output from the current filter chain.
  UseFilters = !Settings.VideoFilters.empty();
  auto output = std::make_unique<TOutputFile>();
  output->Url = WideNameToUrl(fileName);
  output->Context.reset(ff::avformat_alloc_context());
  if (!output->Context) throw FFmpegException("avformat_alloc_context failed");
  // The format must be chosen before BuildOutputStreams, which reads oformat to decide the stream
  // kinds and the default codecs.
  output->Context->oformat = ChooseOutputFormat(fileName, output->Url);
  // av_strdup gives the context its own allocated copy of the URL.
  output->Context->url = ff::av_strdup(output->Url.c_str());
  // Order matters: streams first, then tags, then OpenOutputFile, which checks the URL and opens
  // the file; a throw at any step discards the whole output.
  BuildOutputStreams(*output, join);
  SetOutputTags(*output->Context);
  OpenOutputFile(*output);

  // The raw pointer is taken before the move; OwnedOutputs owns the file, and OutputFiles may list
  // the same pointer more than once in join mode.
  TOutputFile* created = output.get();
  OwnedOutputs.push_back(std::move(output));
  OutputFiles.push_back(created);
  // With a single input, joining has nothing to add.
  if (join && InputFiles.size() > 1) JoinInputs(*created);
}

// Writing the output would destroy that input before it is read.
void TCustomFFmpeg::RefuseInputAsOutput(const std::string& fileName) const {
  // The index in the message counts inputs from 0.
  for (std::size_t i = 0; i < InputFiles.size(); ++i)
    if (IsSameFile(fileName, WideUrlToName(InputFiles[i]->Url)))
      throw ERefusal(Format("%s: the output is the same file as input #%d", fileName.c_str(), static_cast<int>(i)));
}

const AVOutputFormat* TCustomFFmpeg::ChooseOutputFormat(const std::string& fileName, const std::string& url) {
  // Without -f the format is guessed from the URL's name, e.g. its extension.
  if (Settings.FormatName.empty()) {
    const AVOutputFormat* format = ff::av_guess_format(nullptr, url.c_str(), nullptr);
    if (!format) throw ERefusal(Format("Unable to find a suitable output format for '%s'", fileName.c_str()));
    return format;
  }
  const AVOutputFormat* format = ff::av_guess_format(Settings.FormatName.c_str(), nullptr, nullptr);
  if (!format)
    throw ERefusal(
        Format("Requested output format '%s' is not a suitable output format", Settings.FormatName.c_str()));
  // Clearing the name makes -f apply to this output only; a later output guesses again unless -f
  // is given anew.
  Settings.FormatName.clear();
  return format;
}

void TCustomFFmpeg::BuildOutputStreams(TOutputFile& output, bool join) {
  bool video, audio, subtitle;
  // When joining several inputs, only the first input's streams decide which kinds the output
  // gets.
  DecideStreamKinds(output.Context->oformat, join && InputFiles.size() > 1, video, audio, subtitle);
  const struct {
    bool Wanted;
    void (TCustomFFmpeg::*Build)(TOutputFile&);
    const char* Failure;
  } kBuilders[] = {{video, &TCustomFFmpeg::NewVideoStream, "new_video_stream fail: %s"},
                   {audio, &TCustomFFmpeg::NewAudioStream, "new_audio_stream fail: %s"},
                   {subtitle, &TCustomFFmpeg::NewSubtitleStream, "new_subtitle_stream fail: %s"}};
  // Builders run in the order video, audio, subtitle; any exception is rewrapped as ERefusal with
  // the builder's prefix, and the whole output is then dropped by CreateOutput.
  for (const auto& builder : kBuilders) {
    if (!builder.Wanted) continue;
    try {
      (this->*builder.Build)(output);
    } catch (const std::exception& e) {
      throw ERefusal(Format(builder.Failure, e.what()));
    }
  }
  // A kind switched off for this output stays off for this output only.
  for (TPendingStream& pending : Settings.Pending) pending.Disable = false;
}

// The recording time and the pending metadata, which the output takes over.
void TCustomFFmpeg::SetOutputTags(AVFormatContext& context) {
  // RecTimestamp is in whole seconds since the epoch; 0 means no timestamp was given.
  if (Settings.RecTimestamp != 0) {
    char creation[32];
    const std::time_t seconds = static_cast<std::time_t>(Settings.RecTimestamp);
    std::tm utc;
    gmtime_r(&seconds, &utc);
    // The fraction is always .000000, since RecTimestamp holds whole seconds.
    std::strftime(creation, sizeof creation, "%Y-%m-%dT%H:%M:%S.000000Z", &utc);
    ff::av_dict_set(&context.metadata, "creation_time", creation, 0);
  }
  // Walks the list backwards with overwriting av_dict_set, so for a key given twice the earliest
  // entry is written last and wins.
  for (auto pair = Settings.Metadata.rbegin(); pair != Settings.Metadata.rend(); ++pair)
    ff::av_dict_set(&context.metadata, pair->first.c_str(), pair->second.c_str(), 0);
  // The metadata belongs to this output only; the next output starts without it.
  Settings.Metadata.clear();
}

void TCustomFFmpeg::DecideStreamKinds(const AVOutputFormat* format, bool firstInputOnly, bool& video, bool& audio,
                                     bool& subtitle) {
  // Audio containers name PNG as their video codec for cover art: that is no video stream.
  const bool defaultVideo = format->video_codec != AV_CODEC_ID_NONE && format->video_codec != AV_CODEC_ID_PNG;
  const auto named = [this](TStreamKind kind) {
    // A stream copy or an explicit codec name forces a kind even when the format has no default
    // codec for it.
    return Settings.Pending[kind].StreamCopy || !Settings.Pending[kind].CodecName.empty();
  };
  video = defaultVideo || named(skVideo);
  audio = format->audio_codec != AV_CODEC_ID_NONE || named(skAudio);
  subtitle = format->subtitle_codec != AV_CODEC_ID_NONE || named(skSubtitle);
  if (!InputFiles.empty()) {
    bool hasVideo = false, hasAudio = false, hasSubtitle = false;
    const std::size_t inputs = firstInputOnly ? 1 : InputFiles.size();
    for (std::size_t i = 0; i < inputs; ++i) {
      const AVFormatContext* context = InputFiles[i]->Context.get();
      for (unsigned s = 0; s < context->nb_streams; ++s) {
        const AVMediaType type = context->streams[s]->codecpar->codec_type;
        hasVideo |= type == AVMEDIA_TYPE_VIDEO;
        hasAudio |= type == AVMEDIA_TYPE_AUDIO;
        hasSubtitle |= type == AVMEDIA_TYPE_SUBTITLE;
      }
    }
    // A kind is dropped when no scanned input has a stream of it; without any inputs, only the
    // format and the named codecs decide.
    video &= hasVideo;
    audio &= hasAudio;
    subtitle &= hasSubtitle;
  }
  // A switched-off kind is dropped even when a codec was named for it.
  video &= !Settings.Pending[skVideo].Disable;
  audio &= !Settings.Pending[skAudio].Disable;
  subtitle &= !Settings.Pending[skSubtitle].Disable;
}

// Opens the file and fixes the muxer's timing.
void TCustomFFmpeg::OpenOutputFile(TOutputFile& output) {
  AVFormatContext* context = output.Context.get();
  const std::string name = WideUrlToName(output.Url);
  // Each output gets its own copy of the kept muxer options.
  output.FormatOptions = LibraryOptions.PrivateFormatOptions();
  // A name without a number pattern where one is needed is refused with EDOM's error text.
  if (NeedsNumberedNames(context->oformat, output.FormatOptions.get()) && !ff::av_filename_number_test(context->url))
    throw ERefusal(ErrorText(name, AVERROR(EDOM)));
  // Formats flagged AVFMT_NOFILE open no file themselves.
  if (!(context->oformat->flags & AVFMT_NOFILE)) {
    // A file that held nothing before is the job's to remove when its run fails.
    const bool fresh = FileSizeOf(name) <= 0;
    if (const int code = OpenUrl(output.Url, Settings.CreateNewOutput ? uaCreateNew : uaWrite, context->pb); code < 0)
      throw ERefusal(ErrorText(name, code));
    // Recorded only when the open actually made the file exist.
    if (fresh && FileExists(name)) CreatedFiles.push_back(name);
  }
  // MuxMaxDelay is in seconds; the muxer wants microseconds, rounded, e.g. 0.7 gives 700000.
  context->max_delay = static_cast<int>(Settings.MuxMaxDelay * 1000000 + 0.5f);
  context->flags |= AVFMT_FLAG_NONBLOCK;
  ApplyLibraryOptions(context, LibraryOptions.FormatContextDefaults(), ofEncoding);
  // AV_DICT_DONT_OVERWRITE keeps a "preload" given as a private muxer option in preference to
  // muxpreload.
  ff::av_dict_set_int(InOut(output.FormatOptions), "preload",
                      static_cast<std::int64_t>(Settings.MuxPreload * 1000000 + 0.5f), AV_DICT_DONT_OVERWRITE);
  // -1 means loop_output was not given.
  if (Settings.LoopOutput != -1) ff::av_dict_set_int(InOut(output.FormatOptions), "loop", Settings.LoopOutput, 0);
  // Stream ids set with "streamid" apply to this output's streams only; the next output starts
  // without them.
  StreamIdMap.fill(0);
}

// Join mode: the output repeats once per further input and the run lasts as
// long as all inputs together.
void TCustomFFmpeg::JoinInputs(TOutputFile& output) {
  // Blocks any further output (see CreateOutput).
  JoinMode = true;
  std::int64_t sum = 0;
  for (const auto& input : InputFiles)
    if (input->Context->duration != AV_NOPTS_VALUE && input->Context->duration > 0) sum += input->Context->duration;
  TotalDuration = sum > 0 ? sum : -1;
  // The output is listed once per input: with 3 inputs it appears 3 times in OutputFiles, counting
  // the entry CreateOutput already added.
  for (std::size_t i = 1; i < InputFiles.size(); ++i) OutputFiles.push_back(&output);
}

TOutputStreamSettings& TCustomFFmpeg::AddOutputStream(TOutputFile& output, const AVCodec* codec, AVMediaType type,
                                                   TPendingStream& pending) {
  AVFormatContext* context = output.Context.get();
  // Read before avformat_new_stream, so it is the new stream's index.
  const unsigned index = context->nb_streams;
  AVStream* stream = ff::avformat_new_stream(context, nullptr);
  if (!stream) throw FFmpegException("Could not alloc stream");
  // The bound keeps the lookup inside StreamIdMap; an id of 0 means none was set, and the stream
  // keeps its own.
  if (index < MaxStreams && StreamIdMap[index]) stream->id = StreamIdMap[index];
  auto setup = std::make_unique<TOutputStreamSettings>();
  setup->Stream = stream;
  // codec is null for stream copy, which gives a context with no codec behind it.
  setup->Encoder.reset(ff::avcodec_alloc_context3(codec));
  if (!setup->Encoder) throw FFmpegException("avcodec_alloc_context failed");
  setup->Encoder->codec_type = type;
  if (pending.CodecTag) setup->Encoder->codec_tag = pending.CodecTag;
  // The pending bitstream filter chain moves to this stream; clearing it leaves the pending chain
  // empty and defined for the next stream.
  setup->BsfChain = std::move(pending.BsfChain);
  pending.BsfChain.clear();
  // Each stream gets its own copy of the kept codec options for its media type.
  setup->CodecOptions = LibraryOptions.PrivateCodecOptions(type);
  output.Streams.push_back(std::move(setup));
  return *output.Streams.back();
}

// The encoder a new stream names (an older name becomes this build's
// successor); null without a name. A name the finder refuses is released and
// its message raised.
const AVCodec* TCustomFFmpeg::NamedEncoder(std::string& name, AVMediaType type) {
  if (name.empty()) return nullptr;
  // Translated in place, so the caller's pending name holds the translated name afterwards.
  name = TranslateEncoderName(name);
  try {
    return FindCodec(name, type, true, LibraryOptions.CodecDefaults(type)->strict_std_compliance);
  } catch (const ERefusal&) {
    // The pending name is emptied before the refusal propagates.
    name.clear();
    throw;
  }
}

// The encoder of a new stream: the named one, or else the format's default.
const AVCodec* TCustomFFmpeg::ChooseEncoder(TOutputFile& output, std::string& name, AVMediaType type) {
  if (const AVCodec* named = NamedEncoder(name, type)) return named;
  // Without a name, the codec is guessed from the format and the URL.
  const AVCodecID id = ff::av_guess_codec(output.Context->oformat, nullptr, output.Context->url, nullptr, type);
  return ff::avcodec_find_encoder(id);
}

TCustomFFmpeg::TNewStream TCustomFFmpeg::AddEncodedStream(TOutputFile& output, TPendingStream& pending,
                                                          AVMediaType type) {
  // Copied streams get no encoder at all.
  const bool copy = pending.StreamCopy != 0;
  const AVCodec* codec = copy ? nullptr : ChooseEncoder(output, pending.CodecName, type);
  TOutputStreamSettings& stream = AddOutputStream(output, codec, type, pending);
  // stream.Codec is set only for an explicitly named encoder; a format's default encoder leaves it
  // unset.
  if (!copy && !pending.CodecName.empty()) stream.Codec = codec;
  return {stream, codec, copy};
}

void TCustomFFmpeg::NewVideoStream(TOutputFile& output) {
  TPendingStream& pending = Settings.Pending[skVideo];
  const auto [stream, codec, copy] = AddEncodedStream(output, pending, AVMEDIA_TYPE_VIDEO);
  AVCodecContext* encoder = stream.Encoder.get();
  AVCodecContext* defaults = LibraryOptions.CodecDefaults(AVMEDIA_TYPE_VIDEO);
  // Bit 1 of VideoGlobalHeader forces global headers, 0 follows the format's AVFMT_GLOBALHEADER
  // flag, and bit 2 adds local headers, e.g. 3 sets both. The flags also go on the video defaults,
  // which persist for later streams.
  if ((Settings.VideoGlobalHeader & 1) ||
      (Settings.VideoGlobalHeader == 0 && (output.Context->oformat->flags & AVFMT_GLOBALHEADER))) {
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    defaults->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (Settings.VideoGlobalHeader & 2) {
    encoder->flags2 |= AV_CODEC_FLAG2_LOCAL_HEADER;
    defaults->flags2 |= AV_CODEC_FLAG2_LOCAL_HEADER;
  }
  // A copied stream gets only the sample aspect ratio computed from the settings.
  if (copy) {
    stream.StreamCopy = true;
    encoder->sample_aspect_ratio = stream.Stream->sample_aspect_ratio =
        SampleAspect(Settings.FrameAspectRatio, Settings.FrameWidth, Settings.FrameHeight);
  } else {
    if (codec) encoder->codec_id = codec->id;
    SetVideoEncoding(output, stream, codec);
  }
  StreamCreated(stream, pending);
  // The pixel format applies to one video stream only; -1 means none was requested.
  Settings.FramePixFmt = -1;
}

void TCustomFFmpeg::SetVideoEncoding(TOutputFile& output, TOutputStreamSettings& stream, const AVCodec* codec) {
  AVCodecContext* encoder = stream.Encoder.get();
  // No codec id yet: guessed from the format and the URL.
  if (encoder->codec_id == AV_CODEC_ID_NONE)
    encoder->codec_id = ff::av_guess_codec(output.Context->oformat, nullptr, output.Context->url, nullptr,
                                           AVMEDIA_TYPE_VIDEO);
  ApplyLibraryOptions(encoder, LibraryOptions.CodecDefaults(AVMEDIA_TYPE_VIDEO), ofVideo | ofEncoding);

  // A numerator of 0 means no frame rate was set, and 25 fps is used.
  AVRational fps = Settings.FrameRate.num ? Settings.FrameRate : AVRational{25, 1};
  // With force_fps the requested rate is kept even when the encoder does not list it.
  if (codec && codec->supported_framerates && !Settings.ForceFps)
    fps = NearestSupportedRate(*codec, encoder->strict_std_compliance, fps);
  // The time base is the reciprocal of the rate, e.g. 30000/1001 fps gives 1001/30000.
  encoder->time_base = AVRational{fps.den, fps.num};
  encoder->framerate = fps;
  encoder->width = Settings.FrameWidth;
  encoder->height = Settings.FrameHeight;
  encoder->sample_aspect_ratio = stream.Stream->sample_aspect_ratio =
      SampleAspect(Settings.FrameAspectRatio, encoder->width, encoder->height);
  // -1 converts to AV_PIX_FMT_NONE, which no encoder list holds, so an encoder with a list then
  // gets its first format.
  encoder->pix_fmt = static_cast<AVPixelFormat>(Settings.FramePixFmt);
  // MJPEG with negative strictness keeps yuv420p or yuv422p even when the encoder does not list
  // them.
  const bool keepMjpeg = encoder->codec_id == AV_CODEC_ID_MJPEG && encoder->strict_std_compliance < 0 &&
                         (encoder->pix_fmt == AV_PIX_FMT_YUV420P || encoder->pix_fmt == AV_PIX_FMT_YUV422P);
  if (codec && codec->pix_fmts && !keepMjpeg && !Contains(codec->pix_fmts, encoder->pix_fmt, AV_PIX_FMT_NONE))
    encoder->pix_fmt = codec->pix_fmts[0];
  // DV overrides any earlier choice with DvPixelFormat's pick.
  if (codec && codec->id == AV_CODEC_ID_DVVIDEO) encoder->pix_fmt = DvPixelFormat(*codec, *encoder);

  // A GOP size of 0 makes every frame an intra frame.
  if (Settings.IntraOnly) encoder->gop_size = 0;
  if (Settings.VideoQScale != 0 || Settings.SameQuality) {
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    // qscale is converted to lambda units: FF_QP2LAMBDA is 118, so qscale 2 gives 236;
    // global_quality takes it rounded.
    stream.Quality = FF_QP2LAMBDA * Settings.VideoQScale;
    encoder->global_quality = static_cast<int>(stream.Quality + 0.5f);
  }
  // The matrix goes into an av_malloc buffer, as the library expects for these codec-context
  // fields.
  const auto copyMatrix = [](const std::optional<TQuantMatrix>& matrix, std::uint16_t*& target) {
    if (!matrix) return;
    target = static_cast<std::uint16_t*>(ff::av_malloc(sizeof(TQuantMatrix)));
    if (!target) throw FFmpegException("av_malloc fail");
    std::copy(matrix->begin(), matrix->end(), target);
  };
  copyMatrix(Settings.IntraMatrix, encoder->intra_matrix);
  copyMatrix(Settings.InterMatrix, encoder->inter_matrix);
  if (!Settings.VideoRcOverride.empty()) SetRateControlOverride(encoder);
  // When no occupancy is set, it is 3/4 of the buffer, e.g. a buffer of 1835008 gives 1376256.
  if (encoder->rc_initial_buffer_occupancy == 0) encoder->rc_initial_buffer_occupancy = encoder->rc_buffer_size * 3 / 4;
  // The setting counts bits, and the library counts from 8: a precision of 8 gives 0 and 10 gives
  // 2.
  encoder->intra_dc_precision = Settings.IntraDcPrecision - 8;
  if (Settings.DoPsnr) encoder->flags |= AV_CODEC_FLAG_PSNR;
  if (Settings.DoPass == 1) encoder->flags |= AV_CODEC_FLAG_PASS1;
  if (Settings.DoPass == 2) encoder->flags |= AV_CODEC_FLAG_PASS2;
}

// "start,end,q/start,end,q/...": q > 0 is a quantiser, otherwise -q percent of the quality.
void TCustomFFmpeg::SetRateControlOverride(AVCodecContext* encoder) {
  std::vector<RcOverride> overrides;
  const std::string& text = Settings.VideoRcOverride;
  // The loop also runs at start == size, so a trailing "/" gives an empty segment, which fails to
  // parse and throws.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    int first, last, q;
    // On a parse failure the pending video codec name is cleared before the exception is raised.
    if (std::sscanf(text.substr(start, end - start).c_str(), "%d,%d,%d", &first, &last, &q) != 3) {
      Settings.Pending[skVideo].CodecName.clear();
      throw FFmpegException("error parsing rc_override");
    }
    RcOverride entry{};
    entry.start_frame = first;
    entry.end_frame = last;
    // E.g. "0,99,-50" gives qscale 0 with quality factor 0.5, and "100,199,5" gives qscale 5 with
    // factor 1.
    entry.qscale = q > 0 ? q : 0;
    entry.quality_factor = q > 0 ? 1.0f : -q / 100.0f;
    overrides.push_back(entry);
    start = end + 1;
  }
  // The array is allocated with av_malloc, as the library expects for rc_override.
  encoder->rc_override = static_cast<RcOverride*>(ff::av_malloc(sizeof(RcOverride) * overrides.size()));
  if (!encoder->rc_override) throw FFmpegException("av_malloc fail");
  std::copy(overrides.begin(), overrides.end(), encoder->rc_override);
  encoder->rc_override_count = static_cast<int>(overrides.size());
}

void TCustomFFmpeg::NewAudioStream(TOutputFile& output) {
  TPendingStream& pending = Settings.Pending[skAudio];
  const auto [stream, codec, copy] = AddEncodedStream(output, pending, AVMEDIA_TYPE_AUDIO);
  AVCodecContext* encoder = stream.Encoder.get();
  // Audio uses global headers only when the format asks for them; there is no
  // VideoGlobalHeader-style override.
  if (output.Context->oformat->flags & AVFMT_GLOBALHEADER) {
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    LibraryOptions.CodecDefaults(AVMEDIA_TYPE_AUDIO)->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (copy) {
    stream.StreamCopy = true;
    // A copied stream takes the default layout for the requested channel count and the requested
    // rate.
    ff::av_channel_layout_default(&encoder->ch_layout, Settings.AudioChannels);
    encoder->sample_rate = Settings.AudioSampleRate;
  } else {
    encoder->codec_id = codec ? codec->id
                              : ff::av_guess_codec(output.Context->oformat, nullptr, output.Context->url, nullptr,
                                                   AVMEDIA_TYPE_AUDIO);
    SetAudioEncoding(stream, codec);
  }
  // Audio time runs in samples, e.g. 1/44100 at 44.1 kHz; this is set for copied and encoded
  // streams alike.
  encoder->time_base = AVRational{1, encoder->sample_rate};
  StreamCreated(stream, pending);
}

void TCustomFFmpeg::SetAudioEncoding(TOutputStreamSettings& stream, const AVCodec* codec) {
  AVCodecContext* encoder = stream.Encoder.get();
  ApplyLibraryOptions(encoder, LibraryOptions.CodecDefaults(AVMEDIA_TYPE_AUDIO), ofAudio | ofEncoding);
  // Only a quality above the sentinel kNoAudioQScale switches quality-based coding on.
  if (Settings.AudioQScale > kNoAudioQScale) {
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    stream.Quality = FF_QP2LAMBDA * Settings.AudioQScale;
    encoder->global_quality = static_cast<int>(stream.Quality + 0.5f);
  }
  // The mask is used only when its bit count equals the channel count, e.g. 0x3 with 2 channels;
  // otherwise the default layout for that count is used.
  const std::uint64_t mask = static_cast<std::uint64_t>(Settings.AudioChannelLayout);
  // The old layout is released before it is replaced.
  ff::av_channel_layout_uninit(&encoder->ch_layout);
  if (mask && __builtin_popcountll(mask) == Settings.AudioChannels)
    ff::av_channel_layout_from_mask(&encoder->ch_layout, mask);
  else
    ff::av_channel_layout_default(&encoder->ch_layout, Settings.AudioChannels);
  encoder->sample_rate = Settings.AudioSampleRate;
  encoder->sample_fmt = static_cast<AVSampleFormat>(Settings.AudioSampleFmt);
  // A sample format the encoder does not list falls back to its first listed one.
  if (codec && codec->sample_fmts && !Contains(codec->sample_fmts, encoder->sample_fmt, AV_SAMPLE_FMT_NONE))
    encoder->sample_fmt = codec->sample_fmts[0];
  if (codec && codec->supported_samplerates) {
    // The closest listed rate is used, and a warning is logged when it differs from the requested
    // rate.
    encoder->sample_rate = ClosestSampleRate(codec->supported_samplerates, Settings.AudioSampleRate);
    if (encoder->sample_rate != Settings.AudioSampleRate)
      GetLogger().LogFmt(this, llWarning, "Requested sampling rate unsupported using closest supported (%d)",
                         encoder->sample_rate);
  }
}

void TCustomFFmpeg::NewSubtitleStream(TOutputFile& output) {
  TPendingStream& pending = Settings.Pending[skSubtitle];
  const bool copy = pending.StreamCopy != 0;
  // Unlike video and audio, an unnamed subtitle encoder is not guessed by av_guess_codec but
  // chosen by DefaultSubtitleEncoder.
  const AVCodec* codec = copy ? nullptr : NamedEncoder(pending.CodecName, AVMEDIA_TYPE_SUBTITLE);
  // No usable encoder: the pending settings, including language and filters, are reset and no
  // stream is added.
  if (!copy && !codec && !(codec = DefaultSubtitleEncoder(*output.Context->oformat))) {
    pending.StreamCreated();
    return;
  }
  TOutputStreamSettings& stream = AddOutputStream(output, codec, AVMEDIA_TYPE_SUBTITLE, pending);
  // Set even for a default encoder, unlike video and audio; it is null for a copy.
  stream.Codec = codec;
  stream.Encoder->time_base = AVRational{1, AV_TIME_BASE};  // subtitle times are kept in µs
  if (copy)
    stream.StreamCopy = true;
  else
    ApplyLibraryOptions(stream.Encoder.get(), LibraryOptions.CodecDefaults(AVMEDIA_TYPE_SUBTITLE), ofSubtitle | ofEncoding);
  StreamCreated(stream, pending);
}

// The format's own subtitle encoder when it can take the source's subtitles;
// else null, and the output goes without subtitles.
const AVCodec* TCustomFFmpeg::DefaultSubtitleEncoder(const AVOutputFormat& format) {
  // The source is searched across all inputs, even in join mode.
  const AVStream* source = SubtitleSource(InputFiles);
  const AVCodec* encoder = ff::avcodec_find_encoder(format.subtitle_codec);
  // Without a subtitle source nothing is encoded, even when the format has a subtitle encoder.
  if (source && encoder && CanEncodeFrom(*encoder, source->codecpar->codec_id)) return encoder;
  GetLogger().LogFmt(this, llInfo, "The output goes without subtitles: %s has no subtitle encoder for %s subtitles",
                     format.name, source ? ff::avcodec_get_name(source->codecpar->codec_id) : "these");
  return nullptr;
}

}  // namespace quib
