// SPDX-License-Identifier: GPL-2.0-or-later
// A run's setup: stream tables, mapping, codec parameters, opening the codecs,
// metadata, chapters, headers and the stream-mapping report.

#include <climits>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/CodecLock.h"
#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/SwResampleApi.h"
#include "engine/runtime/SwScaleApi.h"
#include "engine/runtime/TextFormat.h"
#include "engine/transcoder/EncoderChoices.h"
#include "engine/transcoder/EncoderEnd.h"
#include "engine/transcoder/FrameLimits.h"
#include "engine/transcoder/TranscodeRun.h"

namespace quib {
namespace {

std::string TypeName(const AVCodecContext* context) { return MediaTypeName(context->codec_type); }

// Whether an input stream may feed outputs when a program was chosen.
bool InProgram(const AVFormatContext* context, int programId, int streamIndex) {
  // A program id of 0 means no program was chosen, so every stream may feed outputs.
  if (programId == 0) return true;
  // Every program with the chosen id is searched, and the stream qualifies if any of them lists
  // its index.
  for (unsigned p = 0; p < context->nb_programs; ++p) {
    const AVProgram* program = context->programs[p];
    if (program->id != programId) continue;
    for (unsigned s = 0; s < program->nb_stream_indexes; ++s)
      if (static_cast<int>(program->stream_index[s]) == streamIndex) return true;
  }
  // No program with the id lists the stream, and an id that matches no program at all rejects
  // every stream.
  return false;
}

// A text subtitle encoder needs the style header the decoder read.
void CopySubtitleHeader(const AVCodecContext& decoder, AVCodecContext& encoder) {
  // The header is copied only to a subtitle encoder that has none yet, and only from a decoder
  // that has one; in every other case nothing changes.
  if (encoder.codec_type != AVMEDIA_TYPE_SUBTITLE || encoder.subtitle_header || !decoder.subtitle_header) return;
  // One byte more than the header is allocated, and av_mallocz zeroes it, so the copy is followed
  // by a terminating zero.
  encoder.subtitle_header = static_cast<std::uint8_t*>(ff::av_mallocz(decoder.subtitle_header_size + 1));
  if (!encoder.subtitle_header) throw FFmpegException("av_mallocz fail");
  std::copy(decoder.subtitle_header, decoder.subtitle_header + decoder.subtitle_header_size, encoder.subtitle_header);
  encoder.subtitle_header_size = decoder.subtitle_header_size;
}

// A size that is known (a decoder may learn it only from the first frame) and
// more than the job takes.
bool IsBeyondLimits(const AVCodecContext& context) {
  // A width or height of zero or less counts as unknown and passes; only a known size that
  // IsSensibleFrameSize rejects fails.
  return context.width > 0 && context.height > 0 && !IsSensibleFrameSize(context.width, context.height);
}

// The output format may keep a copied stream's tag when it has no tag table,
// maps the tag to the same codec, or has no tag of its own for the codec.
bool KeepsTag(const AVOutputFormat* format, AVCodecID id, unsigned tag) {
  const AVCodecTag* const* tags = format->codec_tag;
  // With a tag table, the tag is kept if the table maps it back to the same codec id, or if the
  // table has no tag at all for that codec id.
  return !tags || ff::av_codec_get_id(tags, tag) == id || !ff::av_codec_get_tag(tags, id);
}

// A copied picture stream whose clock ticks faster than 1 ms (MPEG-TS's
// 90 kHz) is written in frames, so containers of a fixed rate (AVI) get the
// real frame rate. Only for a constant frame rate: other streams keep their
// clock, which their time stamps need.
AVRational CopyTimeBase(const AVStream& stream) {
  // The stream's own clock is the default, and it is returned unchanged for audio and subtitles.
  const AVRational tick = stream.time_base;
  const AVRational rate = stream.avg_frame_rate;
  // The clock is kept when it is 1 ms or coarser, when the average rate is not a positive
  // fraction, or when the average and real frame rates differ (a variable rate).
  if (stream.codecpar->codec_type != AVMEDIA_TYPE_VIDEO || av_q2d(tick) >= 0.001 || rate.num <= 0 || rate.den <= 0 ||
      av_cmp_q(rate, stream.r_frame_rate) != 0)
    return tick;
  AVRational frame{};
  // The rate is inverted into a per-frame tick, reduced so neither part exceeds INT_MAX; 25/1
  // becomes 1/25.
  ff::av_reduce(&frame.num, &frame.den, rate.den, rate.num, INT_MAX);
  // The coarser tick wins: with a 1/90000 clock and 25 fps, 1/25 (0.04 s) is returned.
  return av_q2d(frame) > av_q2d(tick) ? frame : tick;
}

}  // namespace

// The resampler's layout copy is released and the pass-1 log is closed when the stream's encoding
// is destroyed.
TStreamEncoding::~TStreamEncoding() {
  ff::av_channel_layout_uninit(&ResamplerLayout);
  if (LogFile) std::fclose(LogFile);
  // The encoder is the setup's and outlives these statistics.
  if (Encoder && Encoder->stats_in == StatsIn.get()) Encoder->stats_in = nullptr;
}

// The constructor allocates three buffers that the whole run reuses: the packet being read, the
// packet encoders hand out, and the decoded frame.
TTranscodeRun::TTranscodeRun(TCustomFFmpeg& job)
    : Job(job), Settings(job.Settings), Packet(ff::av_packet_alloc()), Encoded(ff::av_packet_alloc()),
      Decoded(ff::av_frame_alloc()) {
  // A failed allocation raises before any stream table exists, so the destructor has nothing to
  // close.
  if (!Packet || !Encoded || !Decoded) throw FFmpegException("av_mallocz fail");
}

// Codecs are closed here too, so a run that ends with an exception still closes them; CloseCodecs
// clears its flags, so a second call closes nothing.
TTranscodeRun::~TTranscodeRun() { CloseCodecs(); }

void TCustomFFmpeg::Transcode() {
  // The run and everything it owns live only for this call and are destroyed on return or on an
  // exception.
  TTranscodeRun run(*this);
  run.Execute();
}

// Each step builds on the one before: the tables, then the mapping, then the codec parameters,
// then opening the codecs, then the headers, the loop, and the finish.
void TTranscodeRun::Execute() {
  BuildInputStreams();
  BuildOutputStreams();
  SetCodecParameters();
  OpenDecoders();  // first: text subtitle encoders take the style header of their decoder
  OpenEncoders();
  // Each stream starts its clock early by the decoder's B-frame delay: has_b_frames 1 at 25/1 fps
  // gives -llround(1 * 1000000 * 1 / 25) = -40000 µs. A zero rate numerator gives 0.
  for (auto& ist : InputStreams) {
    const AVRational rate = ist->Stream->avg_frame_rate;
    ist->Pts = rate.num ? -std::llround(ist->Decoder->has_b_frames * 1000000.0 * rate.den / rate.num) : 0;
    ist->NextPts = AV_NOPTS_VALUE;
    ist->IsStart = true;
  }
  CopyMetaData();
  CopyChapters();
  WriteHeaders();
  ReportMapping();
  // The report timer starts only after the headers and the mapping report are written.
  TimerStart = ff::av_gettime();
  // NoPacket holds one flag per input file, all cleared before the loop.
  NoPacket.assign(Job.InputFiles.size(), false);
  NoPacketCount = 0;
  MainLoop();
  Finish();
}

// The streams of all input files go into one flat table. For example, if file 0 has 2 streams and
// file 1 has 3, the files start at 0 and 2, and stream #1.1 is entry 3.
void TTranscodeRun::BuildInputStreams() {
  int first = 0;
  for (std::size_t f = 0; f < Job.InputFiles.size(); ++f) {
    TInputFile& input = *Job.InputFiles[f];
    const int count = static_cast<int>(input.Streams.size());
    // The stream count is fixed here; streams that appear later stay outside the table.
    InputFileStates.push_back({false, first, count});
    for (int s = 0; s < count; ++s) {
      auto ist = std::make_unique<TInputStream>();
      ist->FileIndex = static_cast<int>(f);
      ist->Index = s;
      ist->Stream = input.Context->streams[s];
      ist->Decoder = input.Streams[s].Decoder.get();
      ist->ForcedDecoder = input.Streams[s].ForcedDecoder;
      // With rate emulation, each stream records the wall clock at which it was built.
      if (Settings.RateEmu) ist->Start = ff::av_gettime();
      InputStreams.push_back(std::move(ist));
    }
    first += count;
  }
}

// The lookup is by file and setup pointer, so in join mode the repeated output file finds the
// encoding of the first group instead of creating a new one.
TStreamEncoding& TTranscodeRun::OutputOf(int outputFile, int stream) {
  TOutputFile* file = Job.OutputFiles[outputFile];
  // The search is linear, and the returned reference stays valid as the vector grows because each
  // encoding is held by its own unique_ptr.
  for (auto& out : StreamOutputs)
    if (out->File == file && out->Setup == file->Streams[stream].get()) return *out;
  auto out = std::make_unique<TStreamEncoding>();
  out->FileIndex = outputFile;
  out->File = file;
  out->Setup = file->Streams[stream].get();
  out->Stream = out->Setup->Stream;
  out->Encoder = out->Setup->Encoder.get();
  StreamOutputs.push_back(std::move(out));
  return *StreamOutputs.back();
}

// The counts and the stream maps are checked before any output entry is made.
void TTranscodeRun::BuildOutputStreams() {
  CheckStreamMaps(CountOutputStreams());
  // The first output file's stream count tells SetCodecParameters where the first group ends in
  // join mode.
  StreamsPerInput = static_cast<int>(Job.OutputFiles[0]->Streams.size());
  for (int j = 0; j < Job.OutputFileCount(); ++j) {
    const int count = static_cast<int>(Job.OutputFiles[j]->Streams.size());
    // Entries are made file by file and stream by stream, the same order in which MapOutputStream
    // consumes the stream maps.
    for (int k = 0; k < count; ++k) MapOutputStream(j, k);
  }
}

[[noreturn]] void TTranscodeRun::FailForOutput(int file, const std::string& message) {
  // The output's format is dumped to the log before the error is raised.
  ff::av_dump_format(Job.OutputFiles[file]->Context.get(), file, Job.OutputFiles[file]->Url.c_str(), 1);
  throw FFmpegException(message);
}

// Every output file has a stream; the streams of all of them.
int TTranscodeRun::CountOutputStreams() {
  // The first output file without streams fails the run; the total is only returned when every
  // file has at least one stream.
  int total = 0;
  for (int j = 0; j < Job.OutputFileCount(); ++j) {
    const int count = static_cast<int>(Job.OutputFiles[j]->Streams.size());
    if (count == 0) FailForOutput(j, Format("Output file #%d does not contain any stream", j));
    total += count;
  }
  return total;
}

// Stream maps are either absent or exactly one per output stream across all files.
void TTranscodeRun::CheckStreamMaps(int outputStreams) const {
  const auto& maps = Job.StreamMaps;
  if (!maps.empty() && static_cast<int>(maps.size()) != outputStreams)
    throw FFmpegException("Number of stream maps must match number of output streams");
  // Indices are checked against the counts BuildInputStreams recorded, so it must run first.
  const auto exists = [&](int file, int stream) {
    return file >= 0 && file < Job.InputFileCount() && stream >= 0 && stream < InputFileStates[file].StreamCount;
  };
  for (const TStreamMap& map : maps) {
    if (!exists(map.FileIndex, map.StreamIndex))
      throw FFmpegException(Format("Could not find input stream #%d.%d", map.FileIndex, map.StreamIndex));
    if (!exists(map.SyncFileIndex, map.SyncStreamIndex))
      throw FFmpegException(Format("Could not find sync stream #%d.%d", map.SyncFileIndex, map.SyncStreamIndex));
  }
}

// Output stream k of file j takes its source from the next stream map, or
// from the input streams when there are no maps.
void TTranscodeRun::MapOutputStream(int j, int k) {
  // Each output entry points at its shared encoding, a source stream and a sync stream.
  TOutputStreamState ost;
  ost.FileIndex = j;
  ost.Index = k;
  ost.Out = &OutputOf(j, k);
  const AVCodecContext* encoder = ost.Out->Encoder;
  // Without maps, the source is picked automatically and also serves as the sync stream.
  if (Job.StreamMaps.empty()) {
    ost.SourceIndex = FindSource(ost, encoder->codec_type);
    if (ost.SourceIndex < 0)
      FailForOutput(j, Format("Could not find input stream matching output stream #%d.%d (%s)", j, k,
                              TypeName(encoder).c_str()));
    ost.SyncInput = InputStreams[ost.SourceIndex].get();
  } else {
    // The map index is the number of entries made so far, which works because CheckStreamMaps made
    // the map count equal the total output count.
    const TStreamMap& map = Job.StreamMaps[OutputStreams.size()];
    // A file-relative map index becomes a table index through the file's first stream; #1.1 in the
    // example above becomes 2 + 1 = 3.
    ost.SourceIndex = InputFileStates[map.FileIndex].FirstStreamIndex + map.StreamIndex;
    const AVMediaType sourceType = InputStreams[ost.SourceIndex]->Stream->codecpar->codec_type;
    if (sourceType != encoder->codec_type)
      FailForOutput(j, Format("Codec type mismatch for mapping #%d.%d (%s) -> #%d.%d (%s)", map.FileIndex,
                              map.StreamIndex, MediaTypeName(sourceType).c_str(), j, k, TypeName(encoder).c_str()));
    // The sync stream may differ from the source, and ReportMapping then names it.
    ost.SyncInput = InputStreams[InputFileStates[map.SyncFileIndex].FirstStreamIndex + map.SyncStreamIndex].get();
  }
  // Marking the source as taken stops FindSource from giving it to a later output, except through
  // its fallback.
  InputStreams[ost.SourceIndex]->Discard = false;
  ost.Active = true;
  OutputStreams.push_back(ost);
}

// The input stream of the output's type that was analysed on the most frames
// (the first on ties) among those no other output took; else, outside join
// mode and program selection, the last stream of the type even if taken.
int TTranscodeRun::FindSource(const TOutputStreamState& ost, AVMediaType type) const {
  // The frame count starts at -1 so that a stream with nb_frames 0 can still be chosen.
  int found = -1;
  std::int64_t mostFrames = -1;
  for (std::size_t i = 0; i < InputStreams.size(); ++i) {
    const TInputStream& ist = *InputStreams[i];
    const AVFormatContext* context = Job.InputFiles[ist.FileIndex]->Context.get();
    // Skipped streams: those already taken, those the demuxer discards, those of another type,
    // those of another input than the output group in join mode, and those outside the chosen
    // program.
    if (!ist.Discard || ist.Stream->discard == AVDISCARD_ALL || ist.Stream->codecpar->codec_type != type ||
        (Job.JoinMode && ist.FileIndex != ost.FileIndex) || !InProgram(context, Settings.ProgramId, ist.Index))
      continue;
    // The strict comparison keeps the first stream on ties. For example, streams with 0 and 120
    // frames give the second one.
    if (ist.Stream->nb_frames > mostFrames) {
      mostFrames = ist.Stream->nb_frames;
      found = static_cast<int>(i);
    }
  }
  // The fallback is used only when nothing was found, and only without join mode or program
  // selection; otherwise -1 goes back to the caller, which fails.
  if (found >= 0 || Settings.ProgramId != 0 || Job.JoinMode) return found;
  // The last stream of the type that is not discarded wins, even if another output took it, so two
  // outputs can share one source.
  for (std::size_t i = 0; i < InputStreams.size(); ++i) {
    const TInputStream& ist = *InputStreams[i];
    if (ist.Stream->discard != AVDISCARD_ALL && ist.Stream->codecpar->codec_type == type) found = static_cast<int>(i);
  }
  return found;
}

// Every entry is visited, but only those of the first group set the encoding they share.
void TTranscodeRun::SetCodecParameters() {
  for (std::size_t i = 0; i < OutputStreams.size(); ++i) {
    TOutputStreamState& ost = OutputStreams[i];
    TInputStream& ist = *InputStreams[ost.SourceIndex];
    TStreamEncoding& out = *ost.Out;
    // Outside join mode every entry counts as a first group. With 2 streams per input and 3 inputs
    // in join mode, only entries 0 and 1 set parameters.
    const bool firstGroup = static_cast<int>(i) < StreamsPerInput || !Job.JoinMode;
    // A copied stream never needs decoding, so its source's decoder is not opened for it.
    if (out.Setup->StreamCopy) {
      if (firstGroup) SetCopyParameters(out, ist);
      continue;
    }
    // These flags are set for every group, so every joined input's decoder is opened even though
    // the encoder is set once.
    ist.DecodingNeeded = true;
    out.EncodingNeeded = true;
    if (!firstGroup) continue;
    // Existing output metadata, such as what the job set, is not overwritten by the input's.
    ff::av_dict_copy(&out.Stream->metadata, ist.Stream->metadata, AV_DICT_DONT_OVERWRITE);
    out.Stream->disposition = ist.Stream->disposition;
    out.Encoder->bits_per_raw_sample = ist.Decoder->bits_per_raw_sample;
    out.Encoder->chroma_sample_location = ist.Decoder->chroma_sample_location;
    SetEncodingParameters(out, ist, static_cast<int>(i));
  }
}

// Copied streams take the input's codec parameters directly, after checks for options that need
// decoded frames.
void TTranscodeRun::SetCopyParameters(TStreamEncoding& out, const TInputStream& ist) {
  const AVCodecParameters* source = ist.Stream->codecpar;
  // The extradata plus the padding must fit in an int.
  if (static_cast<std::int64_t>(source->extradata_size) + AV_INPUT_BUFFER_PADDING_SIZE > INT_MAX)
    throw FFmpegException("icodec.extradata_size is invalid (too large)");
  const AVMediaType type = source->codec_type;
  // Any volume other than 256 would need the samples decoded, which copying never does.
  if (type == AVMEDIA_TYPE_AUDIO && Settings.AudioVolume != 256)
    throw FFmpegException("-acodec copy and -vol are incompatible (frames are not decoded)");
  if (type == AVMEDIA_TYPE_VIDEO) {
    if (Job.OnCustomHook)
      throw FFmpegException("-vcodec copy and CustomHook are incompatible (frames are not decoded)");
    if (Settings.UsingVhook) throw FFmpegException("-vcodec copy and -vhook are incompatible (frames are not decoded)");
    if (Job.PreviewFlags() != 0)
      throw FFmpegException("-vcodec copy and PostHooks are incompatible (frames are not decoded)");
  }
  if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_SUBTITLE)
    throw FFmpegException("invalid codec_type of output stream");

  // The tag the job asked for is saved first, because the parameter copy overwrites it.
  const unsigned wantedTag = out.Encoder->codec_tag;
  AVCodecParameters* target = out.Stream->codecpar;
  if (ff::avcodec_parameters_copy(target, source) < 0) throw FFmpegException("av_mallocz fail");
  // A requested tag always wins; otherwise the input's tag is cleared when the output format would
  // map it to a different codec.
  if (wantedTag)
    target->codec_tag = wantedTag;
  else if (!KeepsTag(out.File->Context->oformat, source->codec_id, source->codec_tag))
    target->codec_tag = 0;
  // block_align is cleared for MP3 streams that have 1 there, and for AC3 streams in every case.
  if (type == AVMEDIA_TYPE_AUDIO &&
      ((target->block_align == 1 && target->codec_id == AV_CODEC_ID_MP3) || target->codec_id == AV_CODEC_ID_AC3))
    target->block_align = 0;
  ff::av_dict_copy(&out.Stream->metadata, ist.Stream->metadata, AV_DICT_DONT_OVERWRITE);
  out.Stream->disposition = ist.Stream->disposition;
  // The encoder context takes the same time base, because OpenBitstreamFilters reads its input
  // time base from the encoder context even for copied streams.
  out.Encoder->time_base = out.Stream->time_base = CopyTimeBase(*ist.Stream);
  out.Stream->sample_aspect_ratio = ist.Stream->sample_aspect_ratio;
}

void TTranscodeRun::SetEncodingParameters(TStreamEncoding& out, TInputStream& ist, int index) {
  switch (out.Encoder->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
      // Audio is resampled when the rates differ, or whenever the audio sync method is above 1,
      // even at equal rates.
      out.AudioResample = out.Encoder->sample_rate != ist.Decoder->sample_rate || Settings.AudioSyncMethod > 1;
      // The queue holds samples in the encoder's format and channel count, starting with room for
      // 1024 samples.
      out.Fifo.reset(ff::av_audio_fifo_alloc(out.Encoder->sample_fmt, out.Encoder->ch_layout.nb_channels, 1024));
      if (!out.Fifo) throw FFmpegException("av_fifo_alloc fail");
      break;
    case AVMEDIA_TYPE_VIDEO:
      SetVideoEncoding(out, ist);
      break;
    case AVMEDIA_TYPE_SUBTITLE:
      break;
    default:
      throw FFmpegException("invalid codec_type of output stream");
  }
  // Either pass flag sets up the statistics file, named after the entry's position in the output
  // table.
  if (out.Encoder->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2)) SetTwoPass(out, index);
}

// The crop and scale settings are computed against the decoder's first known size, and then either
// the filters or the scaler are built for them.
void TTranscodeRun::SetVideoEncoding(TStreamEncoding& out, TInputStream& ist) {
  AVCodecContext* encoder = out.Encoder;
  const AVCodecContext* decoder = ist.Decoder;
  if (encoder->pix_fmt == AV_PIX_FMT_NONE)
    throw FFmpegException("Video pixel format is unknown, stream cannot be encoded");
  // A size only counts as beyond the limits once it is known on either side.
  if (IsBeyondLimits(*encoder) || IsBeyondLimits(*decoder)) throw FFmpegException("Incorrect frame size");
  // Cropping is active if any one of the bands is non-zero.
  out.VideoCrop = Settings.CropTop || Settings.CropBottom || Settings.CropLeft || Settings.CropRight;
  out.TopBand = out.InitialTopBand = Settings.CropTop;
  out.BottomBand = out.InitialBottomBand = Settings.CropBottom;
  out.LeftBand = out.InitialLeftBand = Settings.CropLeft;
  out.RightBand = out.InitialRightBand = Settings.CropRight;
  // The scaler's input is the size after cropping; for example, 720 wide with left and right bands
  // of 8 gives 704.
  out.ResampleWidth = decoder->width - out.LeftBand - out.RightBand;
  out.ResampleHeight = decoder->height - out.TopBand - out.BottomBand;
  out.ResamplePixFmt = decoder->pix_fmt;
  // Scaling is needed when the encoder's size differs from the cropped size, or when the pixel
  // formats differ.
  out.VideoResample = encoder->width != out.ResampleWidth || encoder->height != out.ResampleHeight ||
                      encoder->pix_fmt != decoder->pix_fmt;
  out.EncodeFrame.reset(ff::av_frame_alloc());
  if (!out.EncodeFrame) throw FFmpegException("av_mallocz fail");
  // Once the pictures are converted, the decoder's raw bit depth no longer describes them.
  if (out.VideoResample) encoder->bits_per_raw_sample = 0;
  // The decoder's first size is kept as the starting point for later size checks.
  out.InitialWidth = decoder->width;
  out.InitialHeight = decoder->height;
  if (Job.UseFilters) {
    // The user's filters take the encoder's requested size; ConfigureFilters then replaces the
    // encoder's size with what the filters put out.
    out.FilterHeadWidth = encoder->width;
    out.FilterHeadHeight = encoder->height;
    ConfigureFilters(out, ist);
  } else {
    // Without filters, the scaler is built only when the size or format must change.
    if (out.VideoResample) RebuildScaler(out, out.ResampleWidth, out.ResampleHeight, decoder->pix_fmt);
  }
}

void TTranscodeRun::ConfigureFilters(TStreamEncoding& out, const TInputStream& ist) {
  AVCodecContext* encoder = out.Encoder;
  const AVCodecContext* decoder = ist.Decoder;
  // The frame is allocated only on the first configuring, so a reconfiguring for DV keeps it.
  if (!out.Filtered) out.Filtered.reset(ff::av_frame_alloc());  // a second configuring (DV) keeps the frame
  if (!out.Filtered) throw FFmpegException("Error opening filters!");
  // The filters take the decoder's size, pixel format and aspect ratio, with time in microseconds.
  BuildFilters(out, {decoder->width, decoder->height, decoder->pix_fmt, AVRational{1, AV_TIME_BASE},
                     decoder->sample_aspect_ratio});
  const AVFilterLink* link = out.Filters->OutputLink();
  // The encoder takes the size the last filter puts out.
  encoder->width = link->w;
  encoder->height = link->h;
  // The filters may change the size, and DV's pixel format depends on it.
  if (const AVCodec* codec = out.Setup->Codec; codec && codec->id == AV_CODEC_ID_DVVIDEO) {
    const AVPixelFormat format = DvPixelFormat(*codec, *encoder);
    if (format != encoder->pix_fmt) {
      encoder->pix_fmt = format;
      ConfigureFilters(out, ist);
      return;
    }
  }
  // A filter aspect ratio with a zero numerator leaves both the encoder's and the stream's aspect
  // ratio unchanged.
  if (link->sample_aspect_ratio.num) encoder->sample_aspect_ratio = out.Stream->sample_aspect_ratio = link->sample_aspect_ratio;
}

// The crop bands, the scale to the size the user's filters take, and the
// user's filters.
std::string TTranscodeRun::FilterDescription(const TStreamEncoding& out, int width, int height) const {
  // For example, 720x576 input with left and right bands of 8 and a head of 704x576 gives
  // "crop=704:576:8:0". A head of 640x480 would add a scale step to it.
  std::string description;
  const auto add = [&](const std::string& filter) { description += (description.empty() ? "" : ",") + filter; };
  const int croppedWidth = width - out.LeftBand - out.RightBand;
  const int croppedHeight = height - out.TopBand - out.BottomBand;
  if (out.VideoCrop) add(Format("crop=%d:%d:%d:%d", croppedWidth, croppedHeight, out.LeftBand, out.TopBand));
  // The scale step is added only when the cropped size differs from the size the user's filters
  // take.
  if (out.FilterHeadWidth != croppedWidth || out.FilterHeadHeight != croppedHeight)
    add(Format("scale=%d:%d:flags=%d", out.FilterHeadWidth, out.FilterHeadHeight, Job.LibraryOptions.ScalerFlags()));
  // With no cropping, scaling or user filters, the description stays empty.
  if (!Settings.VideoFilters.empty()) add(Settings.VideoFilters);
  return description;
}

// Builds the stream's filters for pictures of the given input; raises the
// filters' error when they cannot be built.
void TTranscodeRun::BuildFilters(TStreamEncoding& out, const TFrameFilterInput& input, const std::string& extra) {
  std::string description = FilterDescription(out, input.Width, input.Height);
  // Extra filters follow all the others, with a comma only if something comes before them.
  if (!extra.empty()) description += (description.empty() ? "" : ",") + extra;
  // Any previous filters of the stream are destroyed and replaced.
  out.Filters = std::make_unique<TFrameFilter>();
  out.FilterInput = input;
  // The message is cleared, so a failure shows only what this configuring reported.
  Job.LastErrorMessage.clear();
  if (out.Filters->Configure(input, description, out.Encoder->pix_fmt,
                             Format("flags=0x%X", Job.LibraryOptions.ScalerFlags()), Job.LastErrorMessage) < 0)
    throw FFmpegException(Job.LastErrorMessage.empty() ? "Error opening filters!"
                                                       : "Error opening filters: " + Job.LastErrorMessage);
}

void TTranscodeRun::SetTwoPass(TStreamEncoding& out, int index) {
  const std::string prefix = Settings.PassLogFileName.empty() ? "ffmpeg2pass" : Settings.PassLogFileName;
  // The name is the prefix, the entry's index and ".log", cut to 1023 characters; for example
  // "ffmpeg2pass-0.log".
  const std::string name = Format("%s-%d.log", prefix.c_str(), index).substr(0, 1023);
  // libx264 keeps its own statistics file; it is told where.
  if (std::string(out.Encoder->codec ? out.Encoder->codec->name : out.Setup->Codec ? out.Setup->Codec->name : "") ==
      "libx264") {
    // libx264 is told the file through its "stats" option, which keeps a value the user already
    // set.
    ff::av_dict_set(InOut(out.Setup->CodecOptions), "stats", name.c_str(), AV_DICT_DONT_OVERWRITE);
    return;
  }
  // Pass 1 creates or truncates the log, and the run writes statistics into it.
  if (out.Encoder->flags & AV_CODEC_FLAG_PASS1) {
    out.LogFile = std::fopen(name.c_str(), "wb");
    if (!out.LogFile) throw FFmpegException(Format("Cannot write log file %s for pass-1 encoding", name.c_str()));
    return;
  }
  // Pass 2 reads the whole log; one failure code gives the allocation message and any other
  // negative code gives the read message.
  std::int64_t size = 0;
  const int read = ReadWholeFile(name, out.StatsIn, size);
  if (read == -12)
    throw FFmpegException(Format(
        "Could not allocate file buffer: Error reading log file \"%s\" for pass-2 encoding", name.c_str()));
  if (read < 0)
    throw FFmpegException(Format("Cannot read file: Error reading log file \"%s\" for pass-2 encoding", name.c_str()));
  // The encoder reads the buffer StatsIn owns, so the destructor and CloseCodecs clear this
  // pointer before the buffer is freed.
  out.Encoder->stats_in = out.StatsIn.get();
}

// Only raised: the end of the job logs it, once.
[[noreturn]] void TTranscodeRun::FailAfterMapping(const std::string& message) {
  // The outputs and the stream mapping are logged first, so the error comes with the mapping that
  // led to it.
  ReportMapping();
  throw FFmpegException(message);
}

void TTranscodeRun::OpenEncoders() {
  for (std::size_t i = 0; i < OutputStreams.size(); ++i) {
    const TOutputStreamState& ost = OutputStreams[i];
    TStreamEncoding& out = *ost.Out;
    // Copied streams are skipped, and so is an encoding shared in join mode that is already open,
    // so each encoder is opened once.
    if (!out.EncodingNeeded || out.EncoderOpen) continue;
    AVCodecContext* encoder = out.Encoder;
    // The setup's codec wins; otherwise the first encoder registered for the id is used.
    const AVCodec* codec = out.Setup->Codec ? out.Setup->Codec : ff::avcodec_find_encoder(encoder->codec_id);
    if (!codec)
      FailAfterMapping(Format("Encoder (codec id %d) not found for output stream #%d.%d (%s)", encoder->codec_id,
                              ost.FileIndex, ost.Index, TypeName(encoder).c_str()));
    // This needs the decoder already open, because the decoder reads the style header.
    CopySubtitleHeader(*InputStreams[ost.SourceIndex]->Decoder, *encoder);
    // avcodec_open2 removes the options it uses, so it works on a copy, and what is left over is
    // reported as unused.
    TDictionaryPtr options = CopyDictionary(out.Setup->CodecOptions.get());
    encoder->thread_count = Settings.ThreadCount;
    int opened;
    {
      // Encoders are opened under the shared codec lock.
      TCodecLockGuard guard(CodecLock());
      opened = ff::avcodec_open2(encoder, codec, InOut(options));
    }
    WarnUnusedOptions(&Job, options.get(), codec->name);
    if (opened < 0)
      FailAfterMapping(Format("Error while opening encoder for output stream #%d.%d (%s) - maybe incorrect parameters "
                              "such as bit_rate, rate, width or height. Please check error log message to find out "
                              "more detail information.",
                              ost.FileIndex, ost.Index, TypeName(encoder).c_str()));
    out.EncoderOpen = true;
    // The global header size is added to the job's counters.
    Job.Counters.GlobalHeaderBytes += encoder->extradata_size;
    // The stream's parameters and time base are taken from the opened encoder, which may have
    // changed them.
    ff::avcodec_parameters_from_context(out.Stream->codecpar, encoder);
    out.Stream->time_base = encoder->time_base;
  }
  // Filters are opened for every encoding, including copied streams, after all encoders are open,
  // so their input parameters are final.
  for (auto& out : StreamOutputs) OpenBitstreamFilters(*out);
}

// A filter that does not take the stream (its codec, its parameters) is
// left out, so the packets pass unchanged; with "xerror" the run fails.
void TTranscodeRun::OpenBitstreamFilters(TStreamEncoding& out) {
  for (const TBitstreamFilterSpec& spec : out.Setup->BsfChain) {
    TBitstreamFilterPtr filter;
    if (ff::av_bsf_alloc(spec.Filter, InOut(filter)) < 0) throw FFmpegException("av_mallocz fail");
    // The first filter takes the stream's parameters, and each later filter takes the output of
    // the last one kept.
    ff::avcodec_parameters_copy(filter->par_in,
                                out.Bitstream.empty() ? out.Stream->codecpar : out.Bitstream.back()->par_out);
    filter->time_base_in = out.Encoder->time_base;
    if (!spec.Args.empty() && ff::av_opt_set_from_string(filter->priv_data, spec.Args.c_str(), nullptr, "=", ":") < 0)
      throw FFmpegException(Format("Cannot initialize the bitstream filter %s", spec.Filter->name));
    // A failed filter is freed as it goes out of scope, and the chain continues from the previous
    // filter.
    if (const int code = ff::av_bsf_init(filter.get()); code < 0) {
      FailOrSkip(BitstreamFailure(out, spec.Filter->name, code));
      continue;
    }
    out.Bitstream.push_back(std::move(filter));
    // The packet at each position belongs to the filter at the same position.
    out.BitstreamPackets.emplace_back(ff::av_packet_alloc());
    if (!out.BitstreamPackets.back()) throw FFmpegException("av_mallocz fail");
  }
  // The stream is written with the parameters the last filter puts out.
  if (!out.Bitstream.empty()) ff::avcodec_parameters_copy(out.Stream->codecpar, out.Bitstream.back()->par_out);
}

// Only streams that feed an encoder are opened, with a forced decoder preferred over one found by
// codec id, and with no options.
void TTranscodeRun::OpenDecoders() {
  for (auto& ist : InputStreams) {
    if (!ist->DecodingNeeded) continue;
    const AVCodec* codec = ist->ForcedDecoder ? ist->ForcedDecoder : ff::avcodec_find_decoder(ist->Decoder->codec_id);
    const std::string type = MediaTypeName(ist->Stream->codecpar->codec_type);
    if (!codec)
      FailAfterMapping(Format("Decoder (codec id %d) not found for input stream #%d.%d (%s)", ist->Decoder->codec_id,
                              ist->FileIndex, ist->Index, type.c_str()));
    ist->Decoder->thread_count = Settings.ThreadCount;
    int opened;
    {
      TCodecLockGuard guard(CodecLock());
      opened = ff::avcodec_open2(ist->Decoder, codec, nullptr);
    }
    if (opened < 0)
      FailAfterMapping(
          Format("Error while opening decoder for input stream #%d.%d (%s)", ist->FileIndex, ist->Index, type.c_str()));
    ist->DecoderOpen = true;
  }
}

void TTranscodeRun::CloseCodecs() {
  for (auto& out : StreamOutputs)
    if (out->EncoderOpen && !(out->Fed && out->Drained)) EndEncoder(out->Encoder, out->Fed);
  // All closing happens under the codec lock, held until the function returns.
  TCodecLockGuard guard(CodecLock());
  for (auto& out : StreamOutputs) {
    if (!out->EncoderOpen) continue;
    // The encoder's pointer into the pass-2 statistics is cleared before the buffer is freed.
    if (out->Encoder->stats_in == out->StatsIn.get()) out->Encoder->stats_in = nullptr;
    out->StatsIn.reset();
    ff::avcodec_close(out->Encoder);
    // The flags are reset, so a second call, as from the destructor after Execute, closes nothing.
    out->EncoderOpen = false;
  }
  for (auto& ist : InputStreams) {
    if (!ist->DecoderOpen) continue;
    ff::avcodec_close(ist->Decoder);
    ist->DecoderOpen = false;
  }
}

void TTranscodeRun::CopyMetaData() {
  for (const TMetaDataMap& map : Job.MetaDataMaps) {
    // Both indices are checked before anything is copied; a bad one fails the run with the mapping
    // report.
    if (map.OutFile < 0 || map.OutFile >= Job.OutputFileCount())
      FailAfterMapping(
          Format("Invalid output file index %d map_meta_data(%d,%d)", map.OutFile, map.OutFile, map.InFile));
    if (map.InFile < 0 || map.InFile >= Job.InputFileCount())
      FailAfterMapping(Format("Invalid input file index %d map_meta_data(%d,%d)", map.InFile, map.OutFile, map.InFile));
    // Metadata already on the output file is kept.
    ff::av_dict_copy(&Job.OutputFiles[map.OutFile]->Context->metadata, Job.InputFiles[map.InFile]->Context->metadata,
                     AV_DICT_DONT_OVERWRITE);
  }
}

// Each input's chapters are shifted by the start time minus the input's time stamp offset, and cut
// to the recording time, in the chapter's own time base.
void TTranscodeRun::CopyChapters() {
  for (const auto& input : Job.InputFiles) {
    const AVFormatContext* in = input->Context.get();
    for (int j = 0; j < Job.OutputFileCount(); ++j) {
      AVFormatContext* out = Job.OutputFiles[j]->Context.get();
      // A file repeated in join mode gets its chapters only once.
      if (RepeatsPreviousOutput(j)) continue;
      for (unsigned c = 0; c < in->nb_chapters; ++c) {
        const AVChapter* chapter = in->chapters[c];
        // For example, a 10 s start time, no offset and a 1/1000 time base give an offset of
        // 10000, so a chapter at 5000–15000 becomes 0–5000.
        const std::int64_t offset =
            ff::av_rescale_q(Settings.StartTime - input->TsOffset, AVRational{1, AV_TIME_BASE}, chapter->time_base);
        // Without a recording time the limit is INT64_MAX, which never cuts a chapter end and
        // never stops the loop.
        const std::int64_t limit = Settings.RecordingTime == kNoTime
                                       ? INT64_MAX
                                       : ff::av_rescale_q(Settings.RecordingTime, AVRational{1, AV_TIME_BASE},
                                                          chapter->time_base);
        // Chapters that end before the start time are left out.
        if (chapter->end < offset) continue;
        // The loop stops at the first chapter that starts after the recorded span, so later
        // chapters are not looked at.
        if (limit != INT64_MAX && chapter->start > limit + offset) break;
        auto* copy = static_cast<AVChapter*>(ff::av_mallocz(sizeof(AVChapter)));
        if (!copy) throw FFmpegException("av_mallocz fail");
        copy->id = chapter->id;
        copy->time_base = chapter->time_base;
        copy->start = std::max<std::int64_t>(0, chapter->start - offset);
        copy->end = std::min(limit, chapter->end - offset);
        ff::av_dict_copy(&copy->metadata, chapter->metadata, 0);
        // On failure the copy and its metadata are freed before raising, because the output does
        // not own them yet.
        if (ff::av_dynarray_add_nofree(&out->chapters, reinterpret_cast<int*>(&out->nb_chapters), copy) < 0) {
          ff::av_dict_free(&copy->metadata);
          ff::av_free(copy);
          throw FFmpegException("av_realloc fail");
        }
      }
    }
  }
}

void TTranscodeRun::WriteHeaders() {
  bool allRtp = true;
  std::vector<AVFormatContext*> written;
  for (int j = 0; j < Job.OutputFileCount(); ++j) {
    TOutputFile& output = *Job.OutputFiles[j];
    if (RepeatsPreviousOutput(j)) continue;
    TDictionaryPtr options = CopyDictionary(output.FormatOptions.get());
    const int code = ff::avformat_write_header(output.Context.get(), InOut(options));
    // These two keys are removed before the warning, so they are never reported as unused.
    for (const char* key : {"preload", "loop"}) ff::av_dict_set(InOut(options), key, nullptr, 0);
    WarnUnusedOptions(&Job, options.get(), output.Context->oformat->name);
    if (code < 0) FailAfterMapping(Format("Could not write header for output file #%d (incorrect codec parameters ?)", j));
    // The SDP is produced only if every written output uses the rtp format.
    allRtp &= std::string(output.Context->oformat->name) == "rtp";
    written.push_back(output.Context.get());
  }
  if (!allRtp || written.empty()) return;
  // The SDP is built into a fixed 2048-byte buffer and logged trimmed.
  char sdp[2048];
  ff::av_sdp_create(written.data(), static_cast<int>(written.size()), sdp, sizeof sdp);
  GetLogger().Log(&Job, llInfo, "SDP:\r\n" + Trim(sdp));
}

void TTranscodeRun::DumpOutputs() {
  for (int j = 0; j < Job.OutputFileCount(); ++j) {
    // A file repeated in join mode is dumped once.
    if (RepeatsPreviousOutput(j)) continue;
    ff::av_dump_format(Job.OutputFiles[j]->Context.get(), j, Job.OutputFiles[j]->Url.c_str(), 1);
  }
}

void TTranscodeRun::ReportMapping() {
  DumpOutputs();
  // A negative verbosity still dumps the outputs, but skips the mapping lines.
  if (Settings.Verbose < 0) return;
  GetLogger().Log(&Job, llVerbose, "Stream mapping:");
  for (const TOutputStreamState& ost : OutputStreams) {
    const TInputStream& source = *InputStreams[ost.SourceIndex];
    const std::string type = TypeName(ost.Out->Encoder);
    // In join mode every output entry is shown as file 0, since all of them write the one file.
    GetLogger().LogFmt(&Job, llVerbose, "  Stream #%d.%d -> #%d.%d (%s)", source.FileIndex, source.Index,
                       Job.JoinMode ? 0 : ost.FileIndex, ost.Index, type.c_str());
    // The sync stream is named only when it differs from the source.
    if (ost.SyncInput != &source)
      GetLogger().LogFmt(&Job, llVerbose, " [sync #%d.%d (%s)]", ost.SyncInput->FileIndex, ost.SyncInput->Index,
                         type.c_str());
  }
}

}  // namespace quib
