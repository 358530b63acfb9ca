// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Settings an encoder takes only from a fixed set.

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace quib {

// The encoder's listed frame rate nearest to fps (the codec lists some).
AVRational NearestSupportedRate(const AVCodec& codec, int strictness, AVRational fps);

// DV takes only the pixel format of the DV profile of its frame size; the
// encoder's own format when no listed one has a profile.
AVPixelFormat DvPixelFormat(const AVCodec& codec, const AVCodecContext& encoder);

}  // namespace quib
