#pragma once
// Library objects owned by unique_ptr, each freed by the library's own
// function, so every early return releases what was made so far.

#include <memory>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFilterApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/SwResampleApi.h"
#include "engine/runtime/SwScaleApi.h"

namespace quib {

struct TCodecContextFree {
  void operator()(AVCodecContext* p) const { ff::avcodec_free_context(&p); }
};
struct TFrameFree {
  void operator()(AVFrame* p) const { ff::av_frame_free(&p); }
};
struct TPacketFree {
  void operator()(AVPacket* p) const { ff::av_packet_free(&p); }
};
// A demuxer opened with avformat_open_input.
struct TInputClose {
  void operator()(AVFormatContext* p) const { ff::avformat_close_input(&p); }
};
// A muxer or a context that was never opened as input.
struct TFormatContextFree {
  void operator()(AVFormatContext* p) const { ff::avformat_free_context(p); }
};
struct TScalerFree {
  void operator()(SwsContext* p) const { ff::sws_freeContext(p); }
};
struct TResamplerFree {
  void operator()(SwrContext* p) const { ff::swr_free(&p); }
};
struct TFilterGraphFree {
  void operator()(AVFilterGraph* p) const { ff::avfilter_graph_free(&p); }
};
struct TBitstreamFilterFree {
  void operator()(AVBSFContext* p) const { ff::av_bsf_free(&p); }
};
struct TDictionaryFree {
  void operator()(AVDictionary* p) const { ff::av_dict_free(&p); }
};
// Memory from av_malloc and friends.
struct TLibraryMemoryFree {
  void operator()(void* p) const { ff::av_free(p); }
};

using TCodecContextPtr = std::unique_ptr<AVCodecContext, TCodecContextFree>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameFree>;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketFree>;
using TInputPtr = std::unique_ptr<AVFormatContext, TInputClose>;
using TFormatContextPtr = std::unique_ptr<AVFormatContext, TFormatContextFree>;
using TScalerPtr = std::unique_ptr<SwsContext, TScalerFree>;
using TResamplerPtr = std::unique_ptr<SwrContext, TResamplerFree>;
using TFilterGraphPtr = std::unique_ptr<AVFilterGraph, TFilterGraphFree>;
using TBitstreamFilterPtr = std::unique_ptr<AVBSFContext, TBitstreamFilterFree>;
using TDictionaryPtr = std::unique_ptr<AVDictionary, TDictionaryFree>;
template <typename T>
using TLibraryMemoryPtr = std::unique_ptr<T, TLibraryMemoryFree>;

}  // namespace quib
