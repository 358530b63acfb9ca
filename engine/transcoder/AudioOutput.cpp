// SPDX-License-Identifier: GPL-2.0-or-later
// The audio path of a run: keeping audio in sync with the input timestamps
// (silence, discarded samples, drift compensation), converting to the
// encoder's format, rate and channels, and encoding whole encoder frames.

#include <cmath>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/SwResampleApi.h"
#include "engine/runtime/TextFormat.h"
#include "engine/transcoder/SyncDecisions.h"
#include "engine/transcoder/TranscodeRun.h"

namespace quib {
namespace {

// The input layout, or the default one for its channel count when it names none.
AVChannelLayout LayoutOf(const AVFrame* frame) {
  AVChannelLayout layout{};
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    ff::av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
  else
    ff::av_channel_layout_copy(&layout, &frame->ch_layout);
  return layout;
}

}  // namespace

TSamplePlanes SamplePlanesOf(const AVFrame& frame) {
  const auto format = static_cast<AVSampleFormat>(frame.format);
  const int channels = frame.ch_layout.nb_channels;
  const bool planar = ff::av_sample_fmt_is_planar(format);
  return {planar ? channels : 1, ff::av_get_bytes_per_sample(format) * (planar ? 1 : channels)};
}

namespace {

// Grows the conversion buffer to hold count samples in the encoder's format.
void GrowConverted(TStreamEncoding& out, int count) {
  if (count <= out.ConvertedCapacity) return;
  out.Converted.reset();
  out.ConvertedCapacity = 0;
  if (ff::av_samples_alloc_array_and_samples(InOut(out.Converted), nullptr, out.Encoder->ch_layout.nb_channels, count,
                                             out.Encoder->sample_fmt, 0) < 0)
    throw FFmpegException("Out of memory in do_audio_out");
  out.ConvertedCapacity = count;
}

// Appends count samples to the queue waiting for the encoder.
void WriteQueue(TStreamEncoding& out, const std::uint8_t* const* planes, int count) {
  if (ff::av_audio_fifo_write(out.Fifo.get(), reinterpret_cast<void**>(const_cast<std::uint8_t**>(planes)), count) < 0)
    throw FFmpegException("av_fifo_realloc2() failed");
  out.SamplesQueued = true;
}

}  // namespace

void TTranscodeRun::DoAudioOut(TOutputStreamState& ost, TInputStream& ist, AVFrame* frame) {
  TStreamEncoding& out = *ost.Out;
  PrepareResampler(out, frame);
  const std::optional<int> skip = SyncAudio(ost, ist, *frame);
  if (!skip) return;
  QueueSamples(out, *frame, *skip);
  EncodeQueuedAudio(out, false);
}

// Applies the sync decision for a block; the samples to drop from its start,
// none when the whole block goes.
std::optional<int> TTranscodeRun::SyncAudio(TOutputStreamState& ost, TInputStream& ist, const AVFrame& frame) {
  TStreamEncoding& out = *ost.Out;
  const int encoderRate = out.Encoder->sample_rate;
  if (Settings.AudioSyncMethod == 0)
    out.SyncOpts = DecideAudioPosition({std::llrint(SyncInputSeconds(ost) * encoderRate),
                                        ff::av_audio_fifo_size(out.Fifo.get()), out.SyncOpts, out.SamplesQueued,
                                        std::llrint(Settings.AudioDriftThreshold * encoderRate)});
  const double delta = SyncInputSeconds(ost) * encoderRate - static_cast<double>(out.SyncOpts) -
                       ff::av_audio_fifo_size(out.Fifo.get());
  const TAudioSync sync = DecideAudioSync({Settings.AudioSyncMethod, delta, frame.sample_rate, encoderRate,
                                           frame.nb_samples, ist.IsStart, Settings.AudioDriftThreshold});
  const bool verbose = Settings.Verbose > 2;
  switch (sync.Action) {
    case asDiscard:
      if (verbose) GetLogger().LogFmt(&Job, llVerbose, "discarding %d audio samples", static_cast<int>(-delta));
      if (sync.Samples == frame.nb_samples) return std::nullopt;
      ist.IsStart = false;
      return sync.Samples;
    case asAddSilence:
      ist.IsStart = false;
      QueueSilence(out, sync.Samples);
      if (verbose) GetLogger().LogFmt(&Job, llVerbose, "adding %d audio samples of silence", sync.Samples);
      return 0;
    case asCompensate:
      if (verbose)
        GetLogger().LogFmt(&Job, llVerbose, "compensating audio timestamp drift:%f compensation:%d in:%d", delta,
                           sync.Samples, encoderRate);
      ff::swr_set_compensation(out.Resampler.get(), sync.Samples, encoderRate);
      return 0;
    case asKeep:
      break;
  }
  return 0;
}

// Converts the block, less its first skip samples, into the queue of samples waiting for the encoder.
void TTranscodeRun::QueueSamples(TStreamEncoding& out, const AVFrame& frame, int skip) {
  const std::uint8_t** input = const_cast<const std::uint8_t**>(frame.extended_data);
  if (skip > 0) {
    const TSamplePlanes planes = SamplePlanesOf(frame);
    out.InputPlanes.resize(static_cast<std::size_t>(planes.Count));
    for (int p = 0; p < planes.Count; ++p)
      out.InputPlanes[p] = frame.extended_data[p] + static_cast<std::ptrdiff_t>(skip) * planes.Step;
    input = out.InputPlanes.data();
  }
  const int count = frame.nb_samples - skip;
  if (!out.Resampler) {
    WriteQueue(out, input, count);
    return;
  }
  const int converted = ConvertSamples(out, input, count);
  if (converted > 0) WriteQueue(out, out.Converted.get(), converted);
}

// Builds the converter when the input differs from what the encoder takes
// (or drift is compensated), and again whenever the input changes.
void TTranscodeRun::PrepareResampler(TStreamEncoding& out, const AVFrame* frame) {
  const AVCodecContext* encoder = out.Encoder;
  AVChannelLayout input = LayoutOf(frame);
  const bool needed = out.AudioResample || frame->format != encoder->sample_fmt ||
                      frame->sample_rate != encoder->sample_rate ||
                      ff::av_channel_layout_compare(&input, &encoder->ch_layout) != 0;
  if (!needed) {
    ff::av_channel_layout_uninit(&input);
    out.Resampler.reset();
    return;
  }
  out.AudioResample |= frame->ch_layout.nb_channels != encoder->ch_layout.nb_channels;
  if (out.Resampler && frame->format == out.ResamplerFormat && frame->sample_rate == out.ResamplerRate &&
      ff::av_channel_layout_compare(&input, &out.ResamplerLayout) == 0) {
    ff::av_channel_layout_uninit(&input);
    return;
  }
  out.Resampler.reset();
  AVChannelLayout output{};
  ff::av_channel_layout_copy(&output, &encoder->ch_layout);
  int code = ff::swr_alloc_set_opts2(InOut(out.Resampler), &output, encoder->sample_fmt, encoder->sample_rate, &input,
                                     static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
  ff::av_channel_layout_uninit(&out.ResamplerLayout);
  out.ResamplerLayout = input;  // taken over, not copied
  ff::av_channel_layout_uninit(&output);
  if (code >= 0) {
    ff::av_opt_set_int(out.Resampler.get(), "filter_size", 16, 0);
    ff::av_opt_set_int(out.Resampler.get(), "phase_shift", 10, 0);
    ff::av_opt_set_int(out.Resampler.get(), "linear_interp", 0, 0);
    ff::av_opt_set_double(out.Resampler.get(), "cutoff", 0.8, 0);
    code = ff::swr_init(out.Resampler.get());
  }
  if (code < 0) {
    out.Resampler.reset();
    throw FFmpegException(Format("Can not resample %d channels @ %d Hz to %d channels @ %d Hz",
                                 frame->ch_layout.nb_channels, frame->sample_rate, encoder->ch_layout.nb_channels,
                                 encoder->sample_rate));
  }
  out.ResamplerFormat = frame->format;
  out.ResamplerRate = frame->sample_rate;
}

int TTranscodeRun::ConvertSamples(TStreamEncoding& out, const std::uint8_t** input, int count) {
  const int capacity = ff::swr_get_out_samples(out.Resampler.get(), count);
  if (capacity < 0) throw FFmpegException("Out of memory in do_audio_out");
  GrowConverted(out, capacity);
  const int converted = ff::swr_convert(out.Resampler.get(), out.Converted.get(), capacity, input, count);
  if (converted >= 0) return converted;
  FailOrSkip("av_audio_convert() failed");
  return 0;
}

void TTranscodeRun::QueueSilence(TStreamEncoding& out, int count) {
  if (count <= 0) return;
  GrowConverted(out, count);
  ff::av_samples_set_silence(out.Converted.get(), 0, count, out.Encoder->ch_layout.nb_channels, out.Encoder->sample_fmt);
  WriteQueue(out, out.Converted.get(), count);
}

// Encodes the queued samples: whole encoder frames, or everything at once for
// encoders without a frame size. At the end (flush) the converter's last
// samples join the queue and a partial last frame is sent shorter where the
// encoder allows it, padded with silence otherwise.
void TTranscodeRun::EncodeQueuedAudio(TStreamEncoding& out, bool flush) {
  const AVCodecContext* encoder = out.Encoder;
  if (flush && out.Resampler) QueueResamplerRest(out);
  const int capabilities = encoder->codec->capabilities;
  const bool anySize = encoder->frame_size <= 1 || (capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
  for (;;) {
    const int queued = ff::av_audio_fifo_size(out.Fifo.get());
    if (queued == 0 || (!anySize && !flush && queued < encoder->frame_size)) return;
    const int take = anySize ? queued : std::min(queued, encoder->frame_size);
    const bool shortLast = take < encoder->frame_size && !anySize;
    const int samples = shortLast && !(capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) ? encoder->frame_size : take;
    AVFrame* frame = WritableAudioFrame(out, samples);
    ff::av_audio_fifo_read(out.Fifo.get(), reinterpret_cast<void**>(frame->extended_data), take);
    if (samples > take)
      ff::av_samples_set_silence(frame->extended_data, take, samples - take, encoder->ch_layout.nb_channels,
                                 encoder->sample_fmt);
    frame->pts = out.SyncOpts;
    Job.PauseGate.Pass();
    Encode(out, frame);
    out.SyncOpts += samples;
  }
}

// The converter's last samples, at the end of the stream.
void TTranscodeRun::QueueResamplerRest(TStreamEncoding& out) {
  const int capacity = ff::swr_get_out_samples(out.Resampler.get(), 0);
  if (capacity <= 0) return;
  GrowConverted(out, capacity);
  const int left = ff::swr_convert(out.Resampler.get(), out.Converted.get(), capacity, nullptr, 0);
  if (left > 0) WriteQueue(out, out.Converted.get(), left);
}

// The stream's frame for the encoder, writable and holding samples samples.
AVFrame* TTranscodeRun::WritableAudioFrame(TStreamEncoding& out, int samples) {
  const AVCodecContext* encoder = out.Encoder;
  if (!out.AudioFrame) out.AudioFrame.reset(ff::av_frame_alloc());
  AVFrame* frame = out.AudioFrame.get();
  if (!frame) throw FFmpegException("Out of memory in do_audio_out");
  if (out.AudioFrameCapacity < samples || !frame->buf[0]) {
    ff::av_frame_unref(frame);
    frame->format = encoder->sample_fmt;
    frame->sample_rate = encoder->sample_rate;
    frame->nb_samples = samples;
    ff::av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    if (ff::av_frame_get_buffer(frame, 0) < 0) throw FFmpegException("Out of memory in do_audio_out");
    out.AudioFrameCapacity = samples;
  } else {
    frame->nb_samples = out.AudioFrameCapacity;  // a copy made for writing holds the whole capacity
    if (ff::av_frame_make_writable(frame) < 0) throw FFmpegException("Out of memory in do_audio_out");
  }
  frame->nb_samples = samples;
  return frame;
}

}  // namespace quib
