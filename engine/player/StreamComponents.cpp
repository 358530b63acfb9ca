// SPDX-License-Identifier: GPL-2.0-or-later
// Opening and closing the decoder (and output) of one stream; read thread.

#include <cmath>

#include "engine/player/AudioOutput.h"
#include "engine/player/Playback.h"
#include "engine/player/SyncRules.h"
#include "engine/player/ZIVozuzi.h"
#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/CodecLock.h"

namespace quib {

namespace {

TCodecContextPtr OpenDecoder(TPlaybackState& state, AVStream* stream) {
  const AVCodec* codec = ff::avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  TCodecContextPtr context(ff::avcodec_alloc_context3(codec));
  if (!context || ff::avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return nullptr;
  // The packet time base lets the decoder interpret packet timestamps. Decoding uses a single
  // thread.
  context->pkt_timebase = stream->time_base;
  context->thread_count = 1;
  int code;
  {
    TCodecLockGuard lock(CodecLock());
    code = ff::avcodec_open2(context.get(), codec, nullptr);
  }
  // Only a failure to open is logged; every failure returns null.
  if (code < 0) {
    GetLogger().Log(&state.Player, llError, "avcodec_open() failed.");
    return nullptr;
  }
  return context;
}

// The fields of a stream kind that has a decoding thread of its own.
struct TDecodingLane {
  TCodecContextPtr& Decoder;
  AVStream*& Stream;
  int& Index;
  TPacketQueue& Queue;
  std::condition_variable& Wake;  // what the thread waits on besides its queue
  std::thread& Thread;
  void (*Main)(TPlaybackState&);
};

// The video lane, or the subtitle lane for any other kind.
TDecodingLane LaneOf(TPlaybackState& state, AVMediaType type) {
  // Any type other than video yields the subtitle lane.
  if (type == AVMEDIA_TYPE_VIDEO)
    return {state.VideoDecoder, state.VideoStream, state.VideoIndex, state.VideoQueue,
            state.PictureChanged, state.VideoThread, VideoThreadMain};
  return {state.SubtitleDecoder, state.SubtitleStream, state.SubtitleIndex, state.SubtitleQueue,
          state.SubChanged,      state.SubtitleThread, SubtitleThreadMain};
}

void CloseDecoder(TCodecContextPtr& context) {
  // Decoders are freed under the same codec lock used to open them.
  TCodecLockGuard lock(CodecLock());
  context.reset();
}

bool OpenAudio(TPlaybackState& state, AVStream* stream) {
  TCodecContextPtr decoder = OpenDecoder(state, stream);
  if (!decoder) return false;
  // The decoder is stored before the output starts, because StartAudioOutput reads from the state.
  state.AudioDecoder = std::move(decoder);
  state.AudioSampleRate = state.AudioDecoder->sample_rate;
  const int channels = state.AudioDecoder->ch_layout.nb_channels;
  // Mono and stereo are kept; any other channel count is treated as 2.
  state.AudioChannels = channels == 1 || channels == 2 ? channels : 2;
  // The weight c satisfies c^20 = 0.01, so an old difference fades to 1 % after 20 chunks; c ≈
  // 0.794.
  state.AudioDiffCoef = std::exp(std::log(0.01) / kAudioDiffAverageCount);
  state.AudioDiffCount = 0;
  // Two 1024-sample blocks' worth of time: about 0.046 s at 44 100 Hz.
  state.AudioDiffThreshold = 2.0 * 1024 / state.AudioSampleRate;
  state.AudioDuration = stream->duration != AV_NOPTS_VALUE
                            ? ff::av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q)
                            : -1;
  state.AudioStream = stream;
  state.AudioQueue.Start();
  // The first item is a flush marker with NaN, so decoding starts from a reset decoder with
  // nothing dropped.
  state.AudioQueue.PutFlush(std::numeric_limits<double>::quiet_NaN());
  // If the output fails, everything set above is undone.
  if (!StartAudioOutput(state)) {
    state.AudioStream = nullptr;
    state.AudioQueue.Abort();
    CloseDecoder(state.AudioDecoder);
    return false;
  }
  return true;
}

}  // namespace

bool OpenComponent(TPlaybackState& state, int index) {
  AVStream* stream = state.Input->streams[index];
  const AVMediaType type = stream->codecpar->codec_type;
  // The demuxer delivers packets for this stream again; each failure path sets it back to discard.
  stream->discard = AVDISCARD_DEFAULT;
  if (type == AVMEDIA_TYPE_AUDIO) {
    if (!OpenAudio(state, stream)) return stream->discard = AVDISCARD_ALL, false;
    state.AudioIndex = index;
    return true;
  }
  TCodecContextPtr decoder = OpenDecoder(state, stream);
  if (!decoder) {
    stream->discard = AVDISCARD_ALL;
    return false;
  }
  if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_SUBTITLE) {
    const TDecodingLane lane = LaneOf(state, type);
    lane.Decoder = std::move(decoder);
    lane.Stream = stream;
    lane.Index = index;
    lane.Queue.Start();
    lane.Queue.PutFlush(std::numeric_limits<double>::quiet_NaN());
    // The thread starts last, after its decoder, stream, index and queue are set, because it reads
    // them.
    lane.Thread = std::thread(lane.Main, std::ref(state));
  } else {
    CloseDecoder(decoder);
    stream->discard = AVDISCARD_ALL;
    return false;
  }
  return true;
}

void CloseComponent(TPlaybackState& state, int index) {
  AVStream* stream = state.Input->streams[index];
  switch (stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
      // The queue is aborted first, which unblocks consumers still waiting on it.
      state.AudioQueue.Abort();
      StopAudioOutput(state);
      CloseDecoder(state.AudioDecoder);
      state.AudioIndex = -1;
      state.AudioDuration = -1;
      break;
    case AVMEDIA_TYPE_VIDEO:
    case AVMEDIA_TYPE_SUBTITLE: {
      const TDecodingLane lane = LaneOf(state, stream->codecpar->codec_type);
      // Abort and notify release the thread from its queue and its wait. It is joined before its
      // decoder is freed.
      lane.Queue.Abort();
      lane.Wake.notify_all();
      if (lane.Thread.joinable()) lane.Thread.join();
      CloseDecoder(lane.Decoder);
      lane.Index = -1;
      break;
    }
    default:
      break;
  }
  stream->discard = AVDISCARD_ALL;
}

}  // namespace quib
