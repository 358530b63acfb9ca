#pragma once
// Library objects owned by unique_ptr, freed by the library's own functions.

#include <memory>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/SwScaleApi.h"

namespace quib::test {

struct TCodecContextFree {
  void operator()(AVCodecContext* p) const { ff::avcodec_free_context(&p); }
};
struct TFrameFree {
  void operator()(AVFrame* p) const { ff::av_frame_free(&p); }
};
struct TPacketFree {
  void operator()(AVPacket* p) const { ff::av_packet_free(&p); }
};
struct TInputClose {
  void operator()(AVFormatContext* p) const { ff::avformat_close_input(&p); }
};
struct TScalerFree {
  void operator()(SwsContext* p) const { ff::sws_freeContext(p); }
};

using TCodecContextPtr = std::unique_ptr<AVCodecContext, TCodecContextFree>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameFree>;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketFree>;
using TInputPtr = std::unique_ptr<AVFormatContext, TInputClose>;
using TScalerPtr = std::unique_ptr<SwsContext, TScalerFree>;

// Raises std::runtime_error with what and the library's error text when code < 0.
int Check(int code, const std::string& what);

}  // namespace quib::test
