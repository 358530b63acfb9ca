// SPDX-License-Identifier: GPL-2.0-or-later
// What the player hands out of its pictures: the shown picture as a bitmap,
// the hook on each queued picture, and the position and end notifications.

#include <cmath>

#include "engine/player/Playback.h"
#include "engine/player/ZIVozuzi.h"
#include "engine/runtime/SwScaleApi.h"

namespace quib {

namespace {

// Position notifications are posted only when the position has moved more than this many
// microseconds (10 ms) from the last posted one.
constexpr std::int64_t kPositionStep = 10000;

// Rounds seconds to whole microseconds and makes them relative to the file's start time, which is
// already in microseconds: 2.5 s with a start of 1 000 000 gives 2 500 000 − 1 000 000 = 1 500
// 000.
std::int64_t Microseconds(double seconds, std::int64_t startTime) {
  return std::llround(seconds * 1000000.0) - startTime;
}

// Everything decoded has been shown.
bool Finished(TPlaybackState& state) {
  // Ended is raised by the read thread only once every packet queue has drained at the end of the
  // file.
  if (!state.Ended) return false;
  if (!state.VideoStream) return true;
  // The video thread changes VideoEnded and the picture queue, so both are read together under
  // PictureLock.
  std::lock_guard guard(state.PictureLock);
  return state.VideoEnded && state.Pictures.empty();
}

// Writes the bitmap back into the picture, which becomes the player's own copy.
bool BitmapToPicture(TPictureConverter& converter, AVFrame& frame) {
  TBitmap24& bitmap = *converter.Bitmap;
  // The cached context is reused while sizes and formats stay the same. It converts the bitmap's
  // BGR24 back to YUV420P at the frame's size.
  converter.FromRgbContext.reset(ff::sws_getCachedContext(converter.FromRgbContext.release(), bitmap.Width(),
                                                            bitmap.Height(), AV_PIX_FMT_BGR24, frame.width,
                                                            frame.height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                                                            nullptr, nullptr));
  // av_frame_make_writable gives the frame its own buffer if the old one is shared, so other
  // references to the decoded picture keep their contents.
  if (!converter.FromRgbContext || ff::av_frame_make_writable(&frame) < 0) return false;
  const std::uint8_t* source[1] = {bitmap.Bits()};
  const int stride[1] = {bitmap.Stride()};
  ff::sws_scale(converter.FromRgbContext.get(), source, stride, 0, bitmap.Height(), frame.data, frame.linesize);
  return true;
}

}  // namespace

void TZIVozuzi::PositionAndEndCheck(TPlaybackState& state) {
  if (state.ImageSequence) return;
  const bool hasVideo = state.VideoStream != nullptr;
  // With video, position follows the position clock; audio-only files follow the audio clock.
  std::int64_t position = Microseconds(hasVideo ? PositionClock(state) : AudioClock(state), state.StartTime);
  // Audio shorter than the container jumps to the full duration once it has played out. With audio
  // of 9.8 s and a duration of 10 s, a position of 9.8 s becomes 10 s.
  if (!hasVideo && state.AudioDuration > 0 && position >= state.AudioDuration && state.Duration > position)
    position = state.Duration;
  const bool finished = Finished(state);
  // Once everything is shown the file is at its end, whatever the clock lags.
  if (finished && state.Duration > 0) position = state.Duration;
  if (state.Duration > 0 && position >= state.Duration) {
    position = state.Duration;
    // Setting LastPosition to 0 forces the end position to be posted. For example, if the last
    // post was 9.995 s and the duration is 10 s, the 5 ms step would be too small to post.
    if (LastPosition != state.Duration) LastPosition = 0;
  }
  if (LastPosition == kNoTime || std::llabs(position - LastPosition) > kPositionStep) {
    LastPosition = position;
    // LastPosition is updated even without a handler, so a handler added later starts from the
    // current position.
    if (OnPosition) Ring.Post({pekPosition, psPlay, position});
  }
  // Live captures never report an end. With video, EndStateSent keeps psEnd from being set again
  // until a seek clears it.
  if (!state.LiveCapture && !state.EndStateSent && finished) {
    if (hasVideo) state.EndStateSent = true;
    SetState(psEnd);
  }
}

void TZIVozuzi::RunHook(AVFrame& frame, double pts, const TPlaybackState& state) {
  // Converts the queued picture to a bitmap, lets OnHook draw on it, then writes the result back
  // into the frame. This is how the hook's changes reach the queued picture.
  TPicture picture = PictureOf(frame);
  if (!PictureToBitmap(HookConverter, picture, static_cast<AVPixelFormat>(frame.format), frame.width,
                       frame.height)) {
    GetLogger().Log(this, llError, "Cannot initialize the toRGB conversion context");
    return;
  }
  try {
    // The bitmap's canvas stays locked for as long as the hook runs.
    std::lock_guard canvas(HookConverter.Bitmap->Canvas());
    OnHook(this, *HookConverter.Bitmap, Microseconds(pts, state.StartTime));
  } catch (const std::exception& e) {
    GetLogger().Log(this, llError, std::string("Error occurs OnHook: ") + e.what());
    return;
  }
  if (!BitmapToPicture(HookConverter, frame))
    GetLogger().Log(this, llError, "Cannot initialize the fromRGB conversion context");
}

TBitmap24& TZIVozuzi::CurrentFrame() {
  std::int64_t pts;
  // The pts is computed but thrown away.
  return CurrentFrameAndPts(pts);
}

TBitmap24& TZIVozuzi::CurrentFrameAndPts(std::int64_t& pts) {
  // The bitmap is created on first use and reused afterwards. Each call overwrites the result of
  // the previous one.
  if (!FrameConverter.Bitmap) FrameConverter.Bitmap = std::make_unique<TBitmap24>();
  TBitmap24& bitmap = *FrameConverter.Bitmap;
  pts = -1;
  std::shared_ptr<TPlaybackState> state = Playback();
  // Without playback or video, the result is a 0×0 bitmap with pts −1.
  if (!state || !state->VideoStream) {
    bitmap.SetSize(0, 0);
    return bitmap;
  }
  // The lock is held through the conversion, so the shown frame cannot be replaced while it is
  // being read.
  std::lock_guard guard(state->PictureLock);
  const AVFrame* frame = state->Shown.Frame.get();
  // Before any picture has been shown, the result is a bitmap of the stream's coded size with pts
  // 0.
  if (!frame) {
    const AVCodecParameters* codec = state->VideoStream->codecpar;
    bitmap.SetSize(0, 0);
    bitmap.SetSize(codec->width, codec->height);
    pts = 0;
    return bitmap;
  }
  pts = Microseconds(state->Shown.Pts, state->StartTime);
  // If conversion fails, the bitmap is emptied, but pts still holds the shown picture's time.
  if (!PictureToBitmap(FrameConverter, PictureOf(*frame), static_cast<AVPixelFormat>(frame->format),
                       frame->width, frame->height))
    bitmap.SetSize(0, 0);
  return bitmap;
}

}  // namespace quib
