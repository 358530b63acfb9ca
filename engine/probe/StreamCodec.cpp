// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/probe/StreamCodec.h"

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"

namespace quib {

TCodecContextPtr StreamCodec(const AVStream* stream) {
  // The context is allocated with no codec. If copying the parameters fails, reset drops it, so
  // the caller gets null as on allocation failure.
  TCodecContextPtr context(ff::avcodec_alloc_context3(nullptr));
  if (context && ff::avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) context.reset();
  return context;
}

}  // namespace quib
