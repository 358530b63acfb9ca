// SPDX-License-Identifier: GPL-2.0-or-later
// Preview frames: at most ten times a second the picture being encoded goes
// to the application as a preview bitmap, or else to the engine's preview
// window.

#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/MainThread.h"
#include "engine/transcoder/FFmpeg.h"

namespace quib {
namespace {

// The holder of the preview lock may be a worker waiting for the main thread
// (painting the preview window, delivering a preview bitmap), so the main
// thread keeps running posted calls while it waits for the lock.
std::unique_lock<std::mutex> LockPreviews() {
  std::unique_lock guard(PreviewLock(), std::try_to_lock);
  if (guard.owns_lock()) return guard;
  if (IsMainThread())
    WaitPumping([&] { return guard.try_lock(); });
  else
    guard.lock();
  return guard;
}

std::int64_t PtsInMicroseconds(const AVFrame* picture, const AVCodecContext* encoder) {
  if (picture->pts == AV_NOPTS_VALUE) return kNoTime;
  return ff::av_rescale_q(picture->pts, encoder->time_base, AV_TIME_BASE_Q);
}

}  // namespace

std::mutex& PreviewLock() {
  static std::mutex lock;
  return lock;
}

void TCustomFFmpeg::SetPreviewFlags(int flags) {
  const auto guard = LockPreviews();
  SetPreviewFlagsLocked(flags);
}

void TCustomFFmpeg::SetPreviewFlagsLocked(int flags) {
  const int previous = Previews.exchange(flags);
  if ((previous & pfPreview) && !(flags & pfPreview)) Previewer.reset();
}

void TCustomFFmpeg::ResetPreview() {
  const auto guard = LockPreviews();
  ResetPictureConverter(PreviewRgb);
  Previewer.reset();
  LastPreviewTime = 0;
  PreviewNow = 0;
}

void TCustomFFmpeg::PreviewFrame(const AVFrame* picture, const AVCodecContext* encoder) {
  const auto guard = LockPreviews();
  int flags = Previews;
  const auto due = [this] {
    PreviewNow = ff::av_gettime();
    return PreviewNow - LastPreviewTime > PreviewIntervalUs;
  };
  // False, with the reason logged, when the picture cannot become a bitmap.
  const auto toBitmap = [&] {
    if (PictureToBitmap(PreviewRgb, PictureOf(*picture), encoder->pix_fmt, encoder->width, encoder->height))
      return true;
    GetLogger().Log(this, llError, "Cannot initialize the toRGB conversion context");
    return false;
  };
  const std::int64_t pts = PtsInMicroseconds(picture, encoder);

  if ((flags & pfPreviewBitmap) && OnPreviewBitmap) {
    if (due()) {
      if (toBitmap())
        OnPreviewBitmap(*this, *PreviewRgb.Bitmap, pts, Counters.VideoFrameCount);
      else
        flags &= ~pfPreviewBitmap;
      LastPreviewTime = PreviewNow;
    }
  } else if (flags & pfPreview) {
    if (due()) {
      if (!Previewer) Previewer = std::make_unique<TPreviewer>();
      if (!toBitmap() || !Previewer->Show(*PreviewRgb.Bitmap, pts)) flags &= ~pfPreview;
      LastPreviewTime = PreviewNow;
    }
  }
  SetPreviewFlagsLocked(flags);
}

}  // namespace quib
