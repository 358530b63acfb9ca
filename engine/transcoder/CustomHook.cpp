// SPDX-License-Identifier: GPL-2.0-or-later
// The custom hook: every decoded picture, as a 24-bit bitmap, goes to the
// application's handler on the worker thread; what the handler draws is
// carried back into the picture before it is filtered and encoded.

#include <cstring>
#include <exception>

#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/SwScaleApi.h"
#include "engine/transcoder/TranscodeRun.h"

namespace quib {
namespace {

// Writes the converter's bitmap back into the picture it was made from
// (source: the planes of picture). False when no scaler can be made.
bool CarryBack(TPictureConverter& rgb, const TPicture& source, AVFrame& picture) {
  const int width = picture.width;
  const int height = picture.height;
  const TPicture& current = *rgb.Current;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  for (int row = 0; row < height; ++row)
    std::memcpy(current.Data[0] + static_cast<std::ptrdiff_t>(row) * current.LineSize[0], rgb.Bitmap->ScanLine(row),
                rowBytes);
  if (rgb.Current == &source) return true;  // the bitmap was copied straight from the picture

  const auto format = static_cast<AVPixelFormat>(picture.format);
  if (format == rgb.DstPixFmt) {  // odd size or another row length: a plain copy
    ff::av_image_copy(picture.data, picture.linesize, const_cast<const std::uint8_t**>(rgb.Picture.Data),
                      rgb.Picture.LineSize, format, width, height);
    return true;
  }
  rgb.FromRgbContext.reset(ff::sws_getCachedContext(rgb.FromRgbContext.release(), width, height, rgb.DstPixFmt,
                                                    width, height, format, SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!rgb.FromRgbContext) return false;
  ff::sws_scale(rgb.FromRgbContext.get(), rgb.Picture.Data, rgb.Picture.LineSize, 0, height, picture.data,
                picture.linesize);
  return true;
}

}  // namespace

void TTranscodeRun::CustomHook(AVFrame* picture, std::int64_t pts) {
  TPictureConverter& rgb = Job.HookRgb;
  const TPicture source = PictureOf(*picture);
  if (!PictureToBitmap(rgb, source, static_cast<AVPixelFormat>(picture->format), picture->width, picture->height)) {
    GetLogger().Log(&Job, llError, "Cannot initialize the toRGB conversion context");
    StopHooks();
    return;
  }
  bool update = true;
  bool stop = false;
  try {
    Job.OnCustomHook(Job, *rgb.Bitmap, Job.Counters.VideoFrameCount, pts, update, stop);
  } catch (const std::exception& e) {
    GetLogger().Log(&Job, llError, std::string("Error occurs OnCustomHook: ") + e.what());
    update = false;
  } catch (...) {
    GetLogger().Log(&Job, llError, "Error occurs OnCustomHook: unknown error");
    update = false;
  }
  if (update && !CarryBack(rgb, source, *picture)) {
    GetLogger().Log(&Job, llError, "Cannot initialize the fromRGB conversion context");
    stop = true;
  }
  if (stop) StopHooks();
}

// Neither the custom hook nor the plug-ins run again in this task.
void TTranscodeRun::StopHooks() {
  Job.OnCustomHook = nullptr;
  Settings.UsingVhook = false;
}

}  // namespace quib
