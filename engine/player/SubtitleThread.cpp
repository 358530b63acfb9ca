// SPDX-License-Identifier: GPL-2.0-or-later
// Bitmap subtitles: the subtitle thread decodes them into the subpicture
// queue; the video thread blends the due one into each picture it queues.

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/player/Playback.h"
#include "engine/player/ZIVozuzi.h"
#include "engine/runtime/AvCodecApi.h"

namespace quib {

namespace {

using namespace std::chrono_literals;
// At most four decoded subtitles are buffered; the thread waits for room before decoding more.
constexpr std::size_t kSubPictureQueueSize = 4;

// RGBA palette entries (0xAARRGGBB) to YUVA with the CCIR coefficients.
void PaletteToYuva(AVSubtitleRect& rect) {
  auto* palette = reinterpret_cast<std::uint32_t*>(rect.data[1]);
  for (int i = 0; i < rect.nb_colors; ++i) {
    const std::uint32_t c = palette[i];
    const int a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    const int y = std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b);
    const int u = std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b);
    const int v = std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b);
    palette[i] = static_cast<std::uint32_t>(a) << 24 | y << 16 | u << 8 | v;
  }
}

void FreeSubPictures(TPlaybackState& state) {
  for (auto& sub : state.SubPictures) ff::avsubtitle_free(&sub.Subtitle);
  state.SubPictures.clear();
}

void Decode(TPlaybackState& state, AVPacket& packet) {
  TSubPicture sub;
  int got = 0;
  if (ff::avcodec_decode_subtitle2(state.SubtitleDecoder.get(), &sub.Subtitle, &got, &packet) < 0 || !got) return;
  // Only bitmap subtitles are kept; others are freed.
  if (sub.Subtitle.format != 0) {
    ff::avsubtitle_free(&sub.Subtitle);
    return;
  }
  // Pts is in seconds from the stream time base, or 0 when missing.
  sub.Pts = packet.pts != AV_NOPTS_VALUE ? packet.pts * av_q2d(state.SubtitleStream->time_base) : 0;
  for (unsigned i = 0; i < sub.Subtitle.num_rects; ++i) PaletteToYuva(*sub.Subtitle.rects[i]);
  std::lock_guard guard(state.SubLock);
  state.SubPictures.push_back(std::move(sub));
}

// A weighted average by alpha: 255 gives the overlay, and 0 leaves the picture. Black under white
// at 128 gives 32640 / 255 = 128.
std::uint8_t Mix(int under, int over, int alpha) { return static_cast<std::uint8_t>((under * (255 - alpha) + over * alpha) / 255); }

void BlendRect(AVFrame& picture, const AVSubtitleRect& rect) {
  const auto* palette = reinterpret_cast<const std::uint32_t*>(rect.data[1]);
  // Rect pixels are palette indexes. They are clipped to the picture, and transparent entries are
  // skipped.
  for (int row = 0; row < rect.h; ++row) {
    const int y = rect.y + row;
    if (y < 0 || y >= picture.height) continue;
    for (int col = 0; col < rect.w; ++col) {
      const int x = rect.x + col;
      if (x < 0 || x >= picture.width) continue;
      const std::uint32_t c = palette[rect.data[0][row * rect.linesize[0] + col]];
      const int a = c >> 24;
      if (a == 0) continue;
      std::uint8_t& luma = picture.data[0][y * picture.linesize[0] + x];
      luma = Mix(luma, (c >> 16) & 255, a);
      // Chroma has half resolution each way, so it is mixed only at even x and y. Each 2×2 block
      // takes its top-left pixel's colour.
      if ((x | y) & 1) continue;
      std::uint8_t& u = picture.data[1][(y / 2) * picture.linesize[1] + x / 2];
      std::uint8_t& v = picture.data[2][(y / 2) * picture.linesize[2] + x / 2];
      u = Mix(u, (c >> 8) & 255, a);
      v = Mix(v, c & 255, a);
    }
  }
}

}  // namespace

void SubtitleThreadMain(TPlaybackState& state) {
  while (!state.Abort) {
    while (state.Paused && !state.Abort && !state.PausedSeek) std::this_thread::sleep_for(10ms);
    TQueuedPacket item;
    if (state.SubtitleQueue.Get(item, true) < 0) break;
    // A flush resets the decoder and drops every buffered subtitle.
    if (item.Flush) {
      ff::avcodec_flush_buffers(state.SubtitleDecoder.get());
      std::lock_guard guard(state.SubLock);
      FreeSubPictures(state);
      continue;
    }
    {
      std::unique_lock guard(state.SubLock);
      // BlendDueSubtitle notifies SubChanged when it removes one, which frees room here.
      state.SubChanged.wait(guard, [&] {
        return state.SubPictures.size() < kSubPictureQueueSize || state.Abort || state.SubtitleQueue.Aborted();
      });
    }
    if (state.Abort) break;
    Decode(state, *item.Packet);
  }
  std::lock_guard guard(state.SubLock);
  FreeSubPictures(state);
}

void BlendDueSubtitle(TPlaybackState& state, AVFrame& picture, double pts) {
  if (!state.SubtitleStream) return;
  std::lock_guard guard(state.SubLock);
  while (!state.SubPictures.empty()) {
    const TSubPicture& first = state.SubPictures.front();
    // A subtitle expires after its end time, or once the next one has started. Display times are
    // in milliseconds after Pts. A subtitle at 10 s ending at 3000 ms expires after 13 s; if the
    // next starts at 12 s, it expires at 12.5 s.
    const bool expired = pts > first.Pts + first.Subtitle.end_display_time / 1000.0 ||
                         (state.SubPictures.size() > 1 &&
                          pts > state.SubPictures[1].Pts + state.SubPictures[1].Subtitle.start_display_time / 1000.0);
    if (!expired) break;
    ff::avsubtitle_free(&state.SubPictures.front().Subtitle);
    state.SubPictures.pop_front();
    state.SubChanged.notify_all();
  }
  if (state.SubPictures.empty()) return;
  const TSubPicture& due = state.SubPictures.front();
  // Nothing is blended before the due subtitle's start time.
  if (due.Pts + due.Subtitle.start_display_time / 1000.0 > pts) return;
  // The picture gets its own buffer before blending, so shared references stay untouched.
  if (ff::av_frame_make_writable(&picture) < 0) return;
  for (unsigned i = 0; i < due.Subtitle.num_rects; ++i) BlendRect(picture, *due.Subtitle.rects[i]);
}

}  // namespace quib
