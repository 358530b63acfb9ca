// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player/AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/player/Playback.h"
#include "engine/player/SyncRules.h"
#include "engine/player/ZIVozuzi.h"
#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/SdlApi.h"

namespace quib {

namespace {

// The buffer size asked of SDL, in sample frames.
constexpr int kSamplesPerBuffer = 1024;
// The size of the silent chunk played when no decoded audio is at hand.
constexpr int kSilenceBytes = 1024;

// The resampler is built once, from the first frame it sees: that frame's layout, format and rate
// in, and signed 16-bit out at the same rate with the default layout for AudioChannels. A failure
// leaves Resampler empty, so the next frame tries again.
bool EnsureResampler(TPlaybackState& state, const AVFrame& frame) {
  if (state.Resampler) return true;
  AVChannelLayout out{};
  ff::av_channel_layout_default(&out, state.AudioChannels);
  SwrContext* resampler = nullptr;
  const int code = ff::swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, frame.sample_rate, const_cast<AVChannelLayout*>(&frame.ch_layout),
                                           static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
  if (code < 0 || ff::swr_init(resampler) < 0) {
    ff::swr_free(&resampler);
    GetLogger().LogFmt(&state.Player, llError, "Cannot convert %s sample format to %s sample format",
                       ff::av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame.format)),
                       ff::av_get_sample_fmt_name(AV_SAMPLE_FMT_S16));
    return false;
  }
  state.Resampler.reset(resampler);
  return true;
}

// Converts the decoded frame into AudioBuffer; bytes, or -1.
int ConvertFrame(TPlaybackState& state, const AVFrame& frame) {
  if (!EnsureResampler(state, frame)) return -1;
  // Bytes per sample frame: 2 per 16-bit sample times the channels, e.g. 4 for stereo.
  const int frameBytes = 2 * state.AudioChannels;
  // Allows 256 extra frames for samples the resampler may still hold. With 1024 stereo samples:
  // room 1280, 5120 bytes needed, and the buffer grows to 5632 (10% spare) so it is not resized
  // every frame.
  const int room = frame.nb_samples + 256;
  if (static_cast<int>(state.AudioBuffer.size()) < room * frameBytes)
    state.AudioBuffer.resize(static_cast<std::size_t>(room) * frameBytes * 11 / 10);
  std::uint8_t* out = state.AudioBuffer.data();
  const int samples = ff::swr_convert(state.Resampler.get(), &out, room,
                                      const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
  if (samples < 0) {
    GetLogger().Log(&state.Player, llError, "av_audio_convert() failed");
    return -1;
  }
  return samples * frameBytes;
}

// After an exact seek: cuts the samples before the target. Bytes left.
int DropBeforeTarget(TPlaybackState& state, double pts, int bytes) {
  if (state.AudioDropBefore < 0) return bytes;
  const int frameBytes = 2 * state.AudioChannels;
  // The chunk's end time. For example, 4096 bytes of 48000 Hz stereo is 1024 frames, ending 0.0213
  // s after pts.
  const double end = pts + static_cast<double>(bytes) / (frameBytes * state.AudioSampleRate);
  // The whole chunk lies before the target, so none of it is kept and the target stays.
  if (end <= state.AudioDropBefore) return 0;
  // Only whole frames are cut, and never a negative amount. Example: a target 0.01 s after pts at
  // 48000 Hz stereo gives 480 frames, a cut of 1920 bytes.
  const int cut = std::max(0, static_cast<int>((state.AudioDropBefore - pts) * state.AudioSampleRate)) * frameBytes;
  // The target is cleared once the chunk reaching it has been trimmed.
  state.AudioDropBefore = -1;
  if (cut > 0) std::memmove(state.AudioBuffer.data(), state.AudioBuffer.data() + cut, bytes - cut);
  return bytes - cut;
}

// Sends the next packet to the decoder. False when none can be had now.
bool FeedDecoder(TPlaybackState& state) {
  TQueuedPacket item;
  // Get does not wait here, so the audio thread plays silence instead of blocking when paused,
  // aborting or short of packets.
  if (state.Paused || state.Abort || state.AudioQueue.Get(item, false) <= 0) return false;
  if (item.Flush) {
    ff::avcodec_flush_buffers(state.AudioDecoder.get());
    // A flush item resets the decoder and sets a new drop target; NaN means there is none.
    state.AudioDropBefore = std::isnan(item.DropBefore) ? -1 : item.DropBefore;
    state.AudioEnded = false;
    return true;
  }
  // A send failure is only logged. It still returns true, so the caller tries to receive again.
  if (ff::avcodec_send_packet(state.AudioDecoder.get(), item.Packet.get()) < 0)
    GetLogger().Log(&state.Player, llInfo, "avcodec_decode_audio2() failed");
  return true;
}

// Decodes the next chunk into AudioBuffer: its size, or -1 for none.
int DecodeChunk(TPlaybackState& state) {
  AVCodecContext* decoder = state.AudioDecoder.get();
  // Frames are drained first, and a packet is fed whenever the decoder yields none; any negative
  // code other than EOF leads to feeding.
  for (;;) {
    const int code = ff::avcodec_receive_frame(decoder, state.AudioFrame.get());
    if (code == AVERROR_EOF) {
      state.AudioEnded = true;
      return -1;
    }
    if (code >= 0) {
      AVFrame& frame = *state.AudioFrame;
      const int bytes = ConvertFrame(state, frame);
      double pts;
      {
        std::lock_guard guard(state.AudioClockLock);
        // A frame without pts keeps the clock where the previous chunk left it.
        if (frame.pts != AV_NOPTS_VALUE) state.AudioClock = frame.pts * av_q2d(state.AudioStream->time_base);
        pts = state.AudioClock;
      }
      ff::av_frame_unref(&frame);
      // A frame that failed to convert or gave no bytes is skipped.
      if (bytes <= 0) continue;
      const int kept = DropBeforeTarget(state, pts, bytes);
      std::lock_guard guard(state.AudioClockLock);
      // The clock advances by the whole converted chunk, dropped bytes included, so it marks the
      // end of this chunk.
      state.AudioClock += static_cast<double>(bytes) / (2 * state.AudioChannels * state.AudioSampleRate);
      // A chunk wholly before the seek target is skipped and decoding goes on.
      if (kept == 0) continue;
      return kept;
    }
    if (!FeedDecoder(state)) return -1;
  }
}

// Stretches or shrinks the chunk toward the master clock when audio does not lead.
int SynchronizeAudio(TPlaybackState& state, int size) {
  if (MasterClockKind(state.Settings.SyncMaster, true, state.VideoStream != nullptr) == ckAudio) return size;
  const double diff = AudioClock(state) - MasterClock(state);
  if (diff >= kNoSyncThreshold) {
    state.AudioDiffSum = 0;
    state.AudioDiffCount = 0;
    return size;
  }
  // A weighted running sum of the differences; multiplying it by (1 - coefficient) below gives
  // their weighted average.
  state.AudioDiffSum = diff + state.AudioDiffCoef * state.AudioDiffSum;
  // No correction is made until kAudioDiffAverageCount differences have been summed.
  if (state.AudioDiffCount < kAudioDiffAverageCount) {
    ++state.AudioDiffCount;
    return size;
  }
  if (std::fabs(state.AudioDiffSum * (1 - state.AudioDiffCoef)) < state.AudioDiffThreshold) return size;
  const int wanted = WantedAudioBytes(size, diff, state.AudioSampleRate, state.AudioChannels);
  const int frameBytes = 2 * state.AudioChannels;
  // When growing, the last sample frame is repeated to fill the gap. When shrinking, the smaller
  // size is just returned, so the tail is not played.
  if (wanted > size) {
    if (static_cast<int>(state.AudioBuffer.size()) < wanted) state.AudioBuffer.resize(wanted);
    for (int at = size; at + frameBytes <= wanted; at += frameBytes)
      std::memcpy(&state.AudioBuffer[at], &state.AudioBuffer[size - frameBytes], frameBytes);
  }
  return wanted;
}

void FillSilence(TPlaybackState& state, int bytes) {
  if (static_cast<int>(state.AudioBuffer.size()) < bytes) state.AudioBuffer.resize(bytes);
  std::memset(state.AudioBuffer.data(), 0, bytes);
  state.AudioBufferSize = bytes;
}

void AudioCallback(void* opaque, Uint8* stream, int length) {
  auto& state = *static_cast<TPlaybackState*>(opaque);
  const std::int64_t now = ff::av_gettime_relative();
  // The stream is zeroed first because SDL_MixAudioFormat mixes into it. Whatever is not mixed
  // (muted, or after an abort) stays silent.
  std::memset(stream, 0, length);
  while (length > 0) {
    if (state.AudioBufferIndex >= state.AudioBufferSize) {
      if (state.AudioQueue.Aborted()) break;
      const int size = DecodeChunk(state);
      // With nothing decoded, silence keeps the device fed until data comes.
      if (size < 0) {
        FillSilence(state, kSilenceBytes);
      } else {
        // The audio views get the samples before they are stretched or shrunk.
        if (state.ShowMode != smNone)
          UpdateSampleDisplay(state, reinterpret_cast<const std::int16_t*>(state.AudioBuffer.data()), size);
        state.AudioBufferSize = SynchronizeAudio(state, size);
      }
      state.AudioBufferIndex = 0;
    }
    const int chunk = std::min(length, state.AudioBufferSize - state.AudioBufferIndex);
    if (!state.Player.Mute)
      ff::SDL_MixAudioFormat(stream, state.AudioBuffer.data() + state.AudioBufferIndex, AUDIO_S16SYS, chunk,
                             state.Player.Volume8());
    length -= chunk;
    stream += chunk;
    state.AudioBufferIndex += chunk;
  }
  std::lock_guard guard(state.AudioClockLock);
  // The bytes not yet played and the callback's start time are stored together under the clock
  // lock, for readers of the audio clock.
  state.AudioPendingBytes = state.AudioBufferSize - state.AudioBufferIndex;
  state.AudioCallbackTime = now;
}

}  // namespace

bool StartAudioOutput(TPlaybackState& state) {
  state.AudioSdl = TSdlUse(SDL_INIT_AUDIO);
  SDL_AudioSpec wanted{}, obtained{};
  wanted.freq = state.AudioSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = static_cast<Uint8>(state.AudioChannels);
  wanted.samples = kSamplesPerBuffer;
  wanted.callback = AudioCallback;
  wanted.userdata = &state;
  // The frame is allocated before the device opens, because the callback may run as soon as the
  // device starts.
  state.AudioFrame.reset(ff::av_frame_alloc());
  if (state.AudioSdl.Ok())
    state.AudioDevice = ff::SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (state.AudioDevice == 0 || !state.AudioFrame) {
    GetLogger().Log(&state.Player, llError,
                    std::string("SDL_OpenAudio() failed: ") + (state.AudioSdl.Ok() ? ff::SDL_GetError() : state.AudioSdl.Error()));
    // On failure the SDL use is released again.
    state.AudioSdl = TSdlUse();
    return false;
  }
  // Unpausing starts the callbacks.
  ff::SDL_PauseAudioDevice(state.AudioDevice, 0);
  return true;
}

void StopAudioOutput(TPlaybackState& state) {
  if (state.AudioDevice != 0) ff::SDL_CloseAudioDevice(state.AudioDevice);
  state.AudioDevice = 0;
  state.AudioSdl = TSdlUse();
  // The resampler is dropped, so the next start builds a new one from its first frame.
  state.Resampler.reset();
}

void UpdateSampleDisplay(TPlaybackState& state, const std::int16_t* samples, int bytes) {
  std::lock_guard guard(state.SampleLock);
  int count = bytes / 2;
  const int size = static_cast<int>(state.SampleArray.size());
  while (count > 0) {
    // Copies up to the ring's end, then wraps. For example, with size 1000, index 900 and 300
    // samples: 100 then 200 are copied, and the index ends at 200.
    const int piece = std::min(count, size - state.SampleIndex);
    std::memcpy(&state.SampleArray[state.SampleIndex], samples, piece * sizeof(std::int16_t));
    samples += piece;
    state.SampleIndex = (state.SampleIndex + piece) % size;
    count -= piece;
  }
}

}  // namespace quib
