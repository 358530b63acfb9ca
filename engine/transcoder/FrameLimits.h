// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The frame sizes and rates a job takes: what the libraries can address, and
// no more than a desktop converter can hold in memory or write in time.

extern "C" {
#include <libavutil/rational.h>
}

struct AVStream;

namespace quib {

// 8K pictures (8192 x 4608 and its portrait twin) are the largest taken.
inline constexpr long long kMaxFramePixels = 8192LL * 4608;
inline constexpr double kMinFrameRate = 1.0 / 1000;
inline constexpr double kMaxFrameRate = 1000;

bool IsSensibleFrameSize(int width, int height);
bool IsSensibleFrameRate(AVRational rate);
// The frame rate outputs take from an input stream: the container's, else the
// average when that one is beyond the limits (a 90 kHz clock), else 25.
AVRational SensibleRateOf(const AVStream& stream);

}  // namespace quib
