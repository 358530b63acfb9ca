// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/FrameLimits.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include "engine/runtime/AvUtilApi.h"

namespace quib {

bool IsSensibleFrameSize(int width, int height) {
  // The product is taken in long long so it cannot overflow int; the cap is on area, so 8192 x
  // 4608, 4608 x 8192 or any shape up to 37,748,736 pixels passes.
  return ff::av_image_check_size(width, height, 0, nullptr) >= 0 &&
         static_cast<long long>(width) * height <= kMaxFramePixels;
}

bool IsSensibleFrameRate(AVRational rate) {
  // Non-positive parts are refused before dividing, so a zero denominator never divides; 90000/1
  // gives 90000 and fails the upper bound.
  if (rate.num <= 0 || rate.den <= 0) return false;
  const double value = static_cast<double>(rate.num) / rate.den;
  return value >= kMinFrameRate && value <= kMaxFrameRate;
}

AVRational SensibleRateOf(const AVStream& stream) {
  if (IsSensibleFrameRate(stream.r_frame_rate)) return stream.r_frame_rate;
  if (IsSensibleFrameRate(stream.avg_frame_rate)) return stream.avg_frame_rate;
  return AVRational{25, 1};
}

}  // namespace quib
