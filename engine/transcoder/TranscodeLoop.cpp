// SPDX-License-Identifier: GPL-2.0-or-later
// A run's main loop: choose an input, read a packet, correct its timestamps,
// decode it and hand frames (or the packet itself) to the output streams;
// at the end drain decoders and encoders and finish the outputs.

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/TextFormat.h"
#include "engine/runtime/WideUrl.h"
#include "engine/transcoder/TranscodeRun.h"

namespace quib {
namespace {

constexpr AVRational kMicroseconds{1, AV_TIME_BASE};

std::int64_t ToMicroseconds(std::int64_t value, AVRational timeBase) {
  return ff::av_rescale_q(value, timeBase, kMicroseconds);
}

// The frame limit of an output stream's media type.
int FrameLimitOf(const TTranscoderSettings& settings, AVMediaType type) {
  return type >= AVMEDIA_TYPE_VIDEO && type <= AVMEDIA_TYPE_SUBTITLE ? settings.MaxFrames[type] : INT32_MAX;
}

}  // namespace

double TTranscodeRun::SyncInputSeconds(const TOutputStreamState& ost) const {
  return static_cast<double>(ost.SyncInput->Pts - Settings.StartTime) / AV_TIME_BASE;
}

void TTranscodeRun::MainLoop() {
  LastReportTime = TimerStart;
  int current = 0;  // join mode: the input being read
  while (!Job.BreakRequested) {
    const int file = Job.JoinMode ? current : ChooseInput();
    if (file < 0 || (Job.JoinMode && SegmentReachedFrameLimit(file))) {
      if (Job.JoinMode || NoPacketCount == 0) break;
      NoPacket.assign(NoPacket.size(), false);
      NoPacketCount = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    AVIOContext* first = Job.OutputFiles[0]->Context->pb;
    if (Settings.LimitFileSize != 0 && first && ff::avio_seek(first, 0, SEEK_CUR) > Settings.LimitFileSize) break;

    Job.PauseGate.Pass();
    const int read = ff::av_read_frame(Job.InputFiles[file]->Context.get(), Packet.get());
    if (read == AVERROR(EAGAIN)) {
      NoPacket[file] = true;
      ++NoPacketCount;
    } else if (read < 0) {
      if (!EndInput(file, read, current)) break;
    } else {
      HandlePacket(file);
    }
  }
}

bool TTranscodeRun::SegmentReachedFrameLimit(int file) const {
  for (int i = file * StreamsPerInput; i < (file + 1) * StreamsPerInput; ++i)
    if (OutputStreams[i].Out->FrameNumber >= FrameLimitOf(Settings, OutputStreams[i].Out->Encoder->codec_type))
      return true;
  return false;
}

// An input ended (or failed to read); false when the loop ends with it. In
// join mode the next input follows.
bool TTranscodeRun::EndInput(int file, int code, int& current) {
  if (code != AVERROR_EOF) ReportReadError(file, code);
  InputFileStates[file].EofReached = true;
  if (!Job.JoinMode) return !Settings.Shortest;
  EndInputSegment(file);
  if (file + 1 >= Job.InputFileCount()) return false;
  ++current;
  return true;
}

// The packet just read goes to its stream; a progress report is due every
// progress interval.
void TTranscodeRun::HandlePacket(int file) {
  NoPacket.assign(NoPacket.size(), false);
  NoPacketCount = 0;
  AVFormatContext* context = Job.InputFiles[file]->Context.get();
  if (Settings.DoPktDump)
    ff::av_pkt_dump_log2(nullptr, AV_LOG_DEBUG, Packet.get(), Settings.DoHexDump, context->streams[Packet->stream_index]);
  const TInputFileState& state = InputFileStates[file];
  const bool delivered = Packet->stream_index >= state.StreamCount ||
                         DeliverPacket(*InputStreams[state.FirstStreamIndex + Packet->stream_index]);
  ff::av_packet_unref(Packet.get());
  if (!delivered) return;
  const std::int64_t now = ff::av_gettime();
  if (now - LastReportTime > Job.ProgressIntervalUs) {
    LastReportTime = now;
    PrintReport(false, file);
  }
}

// A read that failed other than at the end ends the input as its end would;
// it is said, so a shortened output is not taken for a whole one.
void TTranscodeRun::FailOrSkip(const std::string& message, TLogLevel level) {
  if (Settings.ExitOnError) throw FFmpegException(message);
  GetLogger().Log(&Job, level, message);
}

void TTranscodeRun::ReportReadError(int file, int code) {
  FailOrSkip(ErrorText(WideUrlToName(Job.InputFiles[file]->Url), code));
}

// Corrects and decodes the packet just read; false after a decode error that
// was only logged (the packet is skipped).
bool TTranscodeRun::DeliverPacket(TInputStream& ist) {
  if (ist.Discard) return true;
  CorrectTimestamps(ist, Packet.get());
  if (ist.IsPastRecordingTime || OutputPacket(ist, Packet.get()) >= 0) return true;
  const std::string message = Format("Error while decoding stream #%d.%d (%s)", ist.FileIndex, ist.Index,
                                     MediaTypeName(ist.Stream->codecpar->codec_type).c_str());
  if (Settings.ExitOnError || Settings.Verbose >= 0) FailOrSkip(message, llVerbose);
  return false;
}

// The input whose streams lag behind (by input timestamps with InputSync, by
// output positions otherwise); -1 when none can be read now or a frame limit
// was reached.
int TTranscodeRun::ChooseInput() {
  int file = -1;
  double inputMinimum = 1e100, outputMinimum = 1e100;
  for (const TOutputStreamState& ost : OutputStreams) {
    const TInputStream& ist = *InputStreams[ost.SourceIndex];
    if (ist.IsPastRecordingTime || NoPacket[ist.FileIndex]) continue;
    if (!InputFileStates[ist.FileIndex].EofReached) {
      const double inputPts = static_cast<double>(ist.Pts);
      const double outputPts = static_cast<double>(ost.Out->EndTime) / AV_TIME_BASE;
      if (inputPts < inputMinimum) {
        inputMinimum = inputPts;
        if (Settings.InputSync) file = ist.FileIndex;
      }
      if (outputPts < outputMinimum) {
        outputMinimum = outputPts;
        if (!Settings.InputSync) file = ist.FileIndex;
      }
    }
    if (ost.Out->FrameNumber >= FrameLimitOf(Settings, ost.Out->Encoder->codec_type)) return -1;
  }
  return file;
}

void TTranscodeRun::CorrectTimestamps(TInputStream& ist, AVPacket* packet) {
  TInputFile& input = *Job.InputFiles[ist.FileIndex];
  const AVRational timeBase = ist.Stream->time_base;
  const std::int64_t offset = ff::av_rescale_q(input.TsOffset, kMicroseconds, timeBase);
  if (packet->dts != AV_NOPTS_VALUE) packet->dts += offset;
  if (packet->pts != AV_NOPTS_VALUE) packet->pts += offset;
  if (const double scale = ist.Index < MaxStreams ? input.TsScale[ist.Index] : 0; scale != 0) {
    if (packet->dts != AV_NOPTS_VALUE) packet->dts = std::llround(packet->dts * scale);
    if (packet->pts != AV_NOPTS_VALUE) packet->pts = std::llround(packet->pts * scale);
  }
  if (packet->dts != AV_NOPTS_VALUE && ist.NextPts != AV_NOPTS_VALUE &&
      (input.Context->iformat->flags & AVFMT_TS_DISCONT) && !Settings.CopyTs) {
    const std::int64_t packetDts = ToMicroseconds(packet->dts, timeBase);
    const std::int64_t delta = packetDts - ist.NextPts;
    if (std::llabs(delta) > Settings.DtsDeltaThreshold * AV_TIME_BASE || packetDts + 1 < ist.Pts) {
      input.TsOffset -= delta;
      if (Settings.Verbose > 2)
        GetLogger().LogFmt(&Job, llVerbose, "timestamp discontinuity %lld, new offset= %lld",
                           static_cast<long long>(delta), static_cast<long long>(input.TsOffset));
      const std::int64_t shift = ff::av_rescale_q(delta, kMicroseconds, timeBase);
      packet->dts -= shift;
      if (packet->pts != AV_NOPTS_VALUE) packet->pts -= shift;
    }
  }
  const std::int64_t when = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
  if (Settings.RecordingTime != kNoTime && when != AV_NOPTS_VALUE &&
      ff::av_compare_ts(when, timeBase, Settings.RecordingTime + Settings.StartTime, kMicroseconds) >= 0)
    ist.IsPastRecordingTime = true;
}

// Join mode: input file ended. Its decoders are drained (the last input's
// also drain the encoders), and the next input continues where it ended.
void TTranscodeRun::EndInputSegment(int file) {
  const bool last = file + 1 >= Job.InputFileCount();
  const TInputFileState& state = InputFileStates[file];
  for (int s = 0; s < state.StreamCount; ++s) {
    TInputStream& ist = *InputStreams[state.FirstStreamIndex + s];
    if (!ist.DecodingNeeded) continue;
    OutputPacket(ist, nullptr);
    if (!last) ff::avcodec_flush_buffers(ist.Decoder);
    ist.Flushed = true;
  }
  std::int64_t end = 0;
  for (int i = file * StreamsPerInput; i < (file + 1) * StreamsPerInput; ++i) {
    end = std::max(end, SentEnd(*OutputStreams[i].Out));
    if (!last) OutputStreams[i].Active = false;  // the last segment's streams make the final report
  }
  if (!last) Job.InputFiles[file + 1]->TsOffset += end;
}

// µs: the end of what went to the stream's encoder or queue, which is
// further than what the muxer got by the encoder's delay; for a copy, what
// was written.
std::int64_t TTranscodeRun::SentEnd(const TStreamEncoding& out) const {
  if (!out.EncodingNeeded) return out.EndTime;
  const AVCodecContext* encoder = out.Encoder;
  if (encoder->codec_type == AVMEDIA_TYPE_AUDIO && encoder->sample_rate > 0) {
    const std::int64_t samples = out.SyncOpts + (out.Fifo ? ff::av_audio_fifo_size(out.Fifo.get()) : 0);
    return std::max(out.EndTime, ff::av_rescale_q(samples, AVRational{1, encoder->sample_rate}, kMicroseconds));
  }
  if (encoder->codec_type == AVMEDIA_TYPE_VIDEO) return std::max(out.EndTime, ToMicroseconds(out.SyncOpts, encoder->time_base));
  return out.EndTime;
}

void TTranscodeRun::Finish() {
  for (auto& ist : InputStreams)
    if (ist->DecodingNeeded && !ist->Flushed) OutputPacket(*ist, nullptr);
  for (auto& out : StreamOutputs)
    if (!out->Bitstream.empty()) WriteFrame(*out, nullptr);
  RequireWrittenFrames();
  for (int j = 0; j < Job.OutputFileCount(); ++j) {
    if (RepeatsPreviousOutput(j)) continue;
    const int code = ff::av_write_trailer(Job.OutputFiles[j]->Context.get());
    if (code < 0) throw FFmpegException(ErrorText("av_write_trailer()", code));
  }
  PrintReport(true, -1);
  CloseCodecs();
  Job.Finished = !Job.BreakRequested;
}

// A run that was not stopped and wrote nothing converted nothing: no stream
// could be decoded, or the start lies beyond the end of the input.
void TTranscodeRun::RequireWrittenFrames() const {
  if (Job.BreakRequested) return;
  for (const auto& out : StreamOutputs)
    if (out->Written) return;
  throw FFmpegException("No frame reached the output: the input has no decodable stream, or the start lies "
                        "beyond its end");
}

// Decodes a packet (null: the end of the stream) and hands what comes out to
// the outputs fed by the stream; -1 on a decode error.
int TTranscodeRun::OutputPacket(TInputStream& ist, AVPacket* packet) {
  if (ist.NextPts == AV_NOPTS_VALUE) ist.NextPts = ist.Pts;
  if (packet && packet->dts != AV_NOPTS_VALUE) ist.NextPts = ist.Pts = ToMicroseconds(packet->dts, ist.Stream->time_base);
  if (packet) CopyToOutputs(ist, packet);
  if (!ist.DecodingNeeded) {
    if (packet && packet->duration > 0) ist.NextPts += ToMicroseconds(packet->duration, ist.Stream->time_base);
    return 0;
  }
  const AVMediaType type = ist.Stream->codecpar->codec_type;
  if (type == AVMEDIA_TYPE_SUBTITLE) return packet ? DecodeSubtitle(ist, *packet) : 0;
  if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) return -1;
  if (DecodeFrames(ist, packet) < 0) return -1;
  if (!packet) DrainOutputsOf(ist);
  return 0;
}

bool TTranscodeRun::Feeds(const TOutputStreamState& ost, const TInputStream& ist) const {
  return ost.SourceIndex >= 0 && InputStreams[ost.SourceIndex].get() == &ist;
}

bool TTranscodeRun::ReachedStartTime(std::int64_t time) const {
  return Settings.StartTime == 0 || time >= Settings.StartTime;
}

void TTranscodeRun::CopyToOutputs(TInputStream& ist, const AVPacket* packet) {
  if (!ReachedStartTime(ist.Pts)) return;
  for (TOutputStreamState& ost : OutputStreams)
    if (Feeds(ost, ist) && ost.Out->Setup->StreamCopy) CopyPacket(ost, ist, packet);
}

// Subtitles that start before the output's start time are left out, as
// pictures and samples are.
int TTranscodeRun::DecodeSubtitle(TInputStream& ist, AVPacket& packet) {
  AVSubtitle subtitle{};
  int got = 0;
  if (ff::avcodec_decode_subtitle2(ist.Decoder, &subtitle, &got, &packet) < 0) return -1;
  if (got) {
    const std::int64_t pts = packet.pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                                          : ToMicroseconds(packet.pts, ist.Stream->time_base);
    const bool started = pts == AV_NOPTS_VALUE ||
                         ReachedStartTime(pts + static_cast<std::int64_t>(subtitle.start_display_time) * 1000);
    for (TOutputStreamState& ost : OutputStreams)
      if (started && Feeds(ost, ist) && ost.Out->EncodingNeeded) DoSubtitleOut(*ost.Out, subtitle, pts);
  }
  ff::avsubtitle_free(&subtitle);
  return 0;
}

// Sends the packet (null: the end) to the decoder and handles every frame
// that comes out; -1 on a decode error.
int TTranscodeRun::DecodeFrames(TInputStream& ist, const AVPacket* packet) {
  const int sent = ff::avcodec_send_packet(ist.Decoder, packet);
  if (sent < 0 && sent != AVERROR_EOF) return -1;
  for (;;) {
    const int received = ff::avcodec_receive_frame(ist.Decoder, Decoded.get());
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return 0;
    if (received < 0) return -1;
    HandleDecodedFrame(ist, Decoded.get());
    ff::av_frame_unref(Decoded.get());
  }
}

void TTranscodeRun::HandleDecodedFrame(TInputStream& ist, AVFrame* frame) {
  const std::int64_t stamp = frame->best_effort_timestamp;
  ist.Pts = stamp != AV_NOPTS_VALUE ? ToMicroseconds(stamp, ist.Stream->time_base) : ist.NextPts;
  const std::int64_t duration = FrameDuration(ist, *frame);
  ist.NextPts = ist.Pts + duration;
  ist.Quality = frame->quality;
  if (!KeepWithinOutputTime(ist, frame, duration)) return;
  if (ist.Stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && Settings.AudioVolume != 256) ApplyVolume(frame);
  EmulateRate(ist);
  if (ReachedStartTime(ist.Pts)) DispatchFrame(ist, frame);
}

// µs: the samples of an audio frame, a picture's own duration, or one frame
// at the stream's average rate.
std::int64_t TTranscodeRun::FrameDuration(const TInputStream& ist, const AVFrame& frame) const {
  if (ist.Stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
    return ff::av_rescale_q(frame.nb_samples, AVRational{1, frame.sample_rate}, kMicroseconds);
  if (frame.pkt_duration > 0) return ToMicroseconds(frame.pkt_duration, ist.Stream->time_base);
  if (ist.Stream->avg_frame_rate.num) return ff::av_rescale_q(1, av_inv_q(ist.Stream->avg_frame_rate), kMicroseconds);
  return 0;
}

// At the end of a stream its filters and encoders are drained; in join mode
// only at the end of the last input (or on a stop).
void TTranscodeRun::DrainOutputsOf(TInputStream& ist) {
  if (Job.JoinMode && ist.FileIndex + 1 < Job.InputFileCount() && !Job.BreakRequested) return;
  for (TOutputStreamState& ost : OutputStreams) {
    if (!Feeds(ost, ist) || !ost.Out->EncodingNeeded || ost.Out->Drained) continue;
    if (ost.Out->Filters && ost.Out->Filters->Push(nullptr) >= 0) VideoOut(ost, ist, nullptr);
    DrainEncoder(*ost.Out);
  }
}

void TTranscodeRun::DispatchFrame(TInputStream& ist, AVFrame* frame) {
  AVFrame* picture = ist.Stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? PreProcessVideoFrame(ist, frame) : frame;
  for (TOutputStreamState& ost : OutputStreams) {
    if (!Feeds(ost, ist) || !ost.Out->EncodingNeeded) continue;
    if (ost.Out->Encoder->codec_type == AVMEDIA_TYPE_AUDIO)
      DoAudioOut(ost, ist, frame);
    else if (ost.Out->Encoder->codec_type == AVMEDIA_TYPE_VIDEO)
      VideoOut(ost, ist, picture);
    else
      throw FFmpegException("invalid codec_type");
  }
}

// Keeps only what lies in the output's time: decoded before time 0 (the
// start position of an input fell between key frames) or after the recording
// time. Audio frames are cut to the sample; false when nothing is left.
bool TTranscodeRun::KeepWithinOutputTime(TInputStream& ist, AVFrame* frame, std::int64_t duration) {
  const bool audio = ist.Stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
  if (!Settings.CopyTs && ist.Pts < 0) {
    if (ist.Pts + duration <= 0) return false;
    if (audio) {
      const int skip = static_cast<int>(
          std::min<std::int64_t>(ff::av_rescale_q(-ist.Pts, kMicroseconds, AVRational{1, frame->sample_rate}),
                                 frame->nb_samples));
      const TSamplePlanes planes = SamplePlanesOf(*frame);
      for (int p = 0; p < planes.Count; ++p) frame->extended_data[p] += static_cast<std::ptrdiff_t>(skip) * planes.Step;
      frame->nb_samples -= skip;
      ist.Pts = 0;
    }
  }
  if (!audio || Settings.RecordingTime == kNoTime) return frame->nb_samples > 0 || !audio;
  const std::int64_t left = Settings.RecordingTime + Settings.StartTime - ist.Pts;
  const std::int64_t samples = ff::av_rescale_q(left, kMicroseconds, AVRational{1, frame->sample_rate});
  if (samples <= 0) {
    ist.IsPastRecordingTime = true;
    return false;
  }
  frame->nb_samples = static_cast<int>(std::min<std::int64_t>(frame->nb_samples, samples));
  return true;
}

// Scales decoded samples by AudioVolume / 256, clipping integer formats.
void TTranscodeRun::ApplyVolume(AVFrame* frame) {
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const bool planar = ff::av_sample_fmt_is_planar(format);
  const int planes = planar ? frame->ch_layout.nb_channels : 1;
  const int count = frame->nb_samples * (planar ? 1 : frame->ch_layout.nb_channels);
  const int volume = Settings.AudioVolume;
  for (int p = 0; p < planes; ++p) {
    std::uint8_t* data = frame->extended_data[p];
    switch (ff::av_get_packed_sample_fmt(format)) {
      case AV_SAMPLE_FMT_S16: {
        auto* samples = reinterpret_cast<std::int16_t*>(data);
        for (int i = 0; i < count; ++i)
          samples[i] = static_cast<std::int16_t>(std::clamp((samples[i] * volume + 128) >> 8, -32768, 32767));
        break;
      }
      case AV_SAMPLE_FMT_S32: {
        auto* samples = reinterpret_cast<std::int32_t*>(data);
        for (int i = 0; i < count; ++i)
          samples[i] = static_cast<std::int32_t>(
              std::clamp<std::int64_t>((static_cast<std::int64_t>(samples[i]) * volume + 128) >> 8, INT32_MIN, INT32_MAX));
        break;
      }
      case AV_SAMPLE_FMT_FLT: {
        auto* samples = reinterpret_cast<float*>(data);
        for (int i = 0; i < count; ++i) samples[i] = samples[i] * volume / 256.0f;
        break;
      }
      case AV_SAMPLE_FMT_DBL: {
        auto* samples = reinterpret_cast<double*>(data);
        for (int i = 0; i < count; ++i) samples[i] = samples[i] * volume / 256.0;
        break;
      }
      case AV_SAMPLE_FMT_U8: {
        for (int i = 0; i < count; ++i) data[i] = static_cast<std::uint8_t>(std::clamp(((data[i] - 128) * volume + 128) / 256 + 128, 0, 255));
        break;
      }
      default:
        break;
    }
  }
}

void TTranscodeRun::EmulateRate(const TInputStream& ist) {
  if (!Settings.RateEmu) return;
  const std::int64_t ahead = ist.Pts - (ff::av_gettime() - ist.Start);
  if (ahead > 1000) std::this_thread::sleep_for(std::chrono::milliseconds(ahead / 1000));
}

void TTranscodeRun::CopyPacket(TOutputStreamState& ost, TInputStream& ist, const AVPacket* packet) {
  TStreamEncoding& out = *ost.Out;
  if (!out.Written && !(packet->flags & AV_PKT_FLAG_KEY) && !Settings.CopyInitialNonKeyframes) return;
  if (ff::av_packet_ref(Encoded.get(), packet) < 0) throw FFmpegException("av_mallocz fail");
  const AVRational from = ist.Stream->time_base, to = out.Encoder->time_base;
  const std::int64_t start = ff::av_rescale_q(Settings.StartTime, kMicroseconds, to);
  if (Encoded->pts != AV_NOPTS_VALUE) Encoded->pts = ff::av_rescale_q(Encoded->pts, from, to) - start;
  Encoded->dts = (packet->dts != AV_NOPTS_VALUE ? ff::av_rescale_q(packet->dts, from, to)
                                                : ff::av_rescale_q(ist.Pts, kMicroseconds, to)) -
                 start;
  Encoded->duration = ff::av_rescale_q(packet->duration, from, to);
  const AVMediaType type = out.Encoder->codec_type;
  if (type == AVMEDIA_TYPE_AUDIO) Job.Counters.AudioBytes += packet->size;
  if (type == AVMEDIA_TYPE_VIDEO) {
    Job.Counters.VideoBytes += packet->size;
    ++out.SyncOpts;
  }
  WriteFrame(out, Encoded.get());
  ++out.FrameNumber;
}

void TTranscodeRun::DrainEncoder(TStreamEncoding& out) {
  if (!out.EncoderOpen || out.Drained) return;
  out.Drained = true;
  if (out.Encoder->codec_type == AVMEDIA_TYPE_AUDIO) EncodeQueuedAudio(out, true);
  Encode(out, nullptr);
}

void TTranscodeRun::DoSubtitleOut(TStreamEncoding& out, AVSubtitle& subtitle, std::int64_t packetPts) {
  if (packetPts == AV_NOPTS_VALUE) {
    FailOrSkip("Subtitle packets must have a pts");
    return;
  }
  static constexpr int kBufferSize = 1024 * 1024;
  std::vector<std::uint8_t>& buffer = SubtitleBuffer;
  buffer.resize(kBufferSize);
  const int copies = out.Encoder->codec_id == AV_CODEC_ID_DVB_SUBTITLE ? 2 : 1;
  for (int i = 0; i < copies; ++i) {
    subtitle.pts = packetPts - Settings.StartTime + static_cast<std::int64_t>(subtitle.start_display_time) * 1000;
    subtitle.end_display_time -= subtitle.start_display_time;
    subtitle.start_display_time = 0;
    // The second packet clears the picture: the encoder draws what it is given.
    const unsigned rects = subtitle.num_rects;
    if (i == 1) subtitle.num_rects = 0;
    const int size = ff::avcodec_encode_subtitle(out.Encoder, buffer.data(), kBufferSize, &subtitle);
    subtitle.num_rects = rects;  // what the subtitle's release frees
    if (size < 0) throw FFmpegException("Subtitle encoding failed");
    if (ff::av_new_packet(Encoded.get(), size) < 0) throw FFmpegException("av_mallocz fail");
    std::copy(buffer.begin(), buffer.begin() + size, Encoded->data);
    std::int64_t pts = ff::av_rescale_q(subtitle.pts, kMicroseconds, out.Encoder->time_base);
    if (i == 1) pts += ff::av_rescale_q(subtitle.end_display_time, AVRational{1, 1000}, out.Encoder->time_base);
    Encoded->pts = Encoded->dts = pts;
    WriteFrame(out, Encoded.get());
  }
}

}  // namespace quib
