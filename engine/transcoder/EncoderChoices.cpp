// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/EncoderChoices.h"

#include <vector>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvUtilApi.h"

namespace quib {

// The listed rate nearest to fps. MPEG-1 lists, after its standard eight,
// rates its encoder refuses without relaxed strictness.
AVRational NearestSupportedRate(const AVCodec& codec, int strictness, AVRational fps) {
  std::vector<AVRational> rates;
  for (const AVRational* rate = codec.supported_framerates; rate->num; ++rate) rates.push_back(*rate);
  if (codec.id == AV_CODEC_ID_MPEG1VIDEO && strictness > FF_COMPLIANCE_UNOFFICIAL && rates.size() > 8)
    rates.resize(8);
  rates.push_back(AVRational{0, 0});
  return rates[ff::av_find_nearest_q_idx(fps, rates.data())];
}

// DV takes only the pixel format of the DV profile of its frame size.
AVPixelFormat DvPixelFormat(const AVCodec& codec, const AVCodecContext& encoder) {
  if (ff::av_dv_codec_profile(encoder.width, encoder.height, encoder.pix_fmt)) return encoder.pix_fmt;
  for (const AVPixelFormat* format = codec.pix_fmts; format && *format != AV_PIX_FMT_NONE; ++format)
    if (ff::av_dv_codec_profile(encoder.width, encoder.height, *format)) return *format;
  return encoder.pix_fmt;
}

}  // namespace quib
