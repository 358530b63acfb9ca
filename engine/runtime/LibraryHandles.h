#pragma once
// Library objects owned by unique_ptr, each freed by the library's own
// function, so every early return releases what was made so far.

#include <cstdint>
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
// An encoder context whose rate-control override the engine allocated: the
// library leaves that array to the user to free; av_freep nulls it, so a
// library that frees it as well finds nothing left to free.
struct TEncoderFree {
  void operator()(AVCodecContext* p) const {
    ff::av_freep(&p->rc_override);
    ff::avcodec_free_context(&p);
  }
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
struct TAudioFifoFree {
  void operator()(AVAudioFifo* p) const { ff::av_audio_fifo_free(p); }
};
// Planes of av_samples_alloc_array_and_samples: one buffer behind an array.
struct TSampleArraysFree {
  void operator()(std::uint8_t** p) const {
    ff::av_freep(&p[0]);
    ff::av_free(p);
  }
};
// Memory from av_malloc and friends.
struct TLibraryMemoryFree {
  void operator()(void* p) const { ff::av_free(p); }
};

using TCodecContextPtr = std::unique_ptr<AVCodecContext, TCodecContextFree>;
using TEncoderPtr = std::unique_ptr<AVCodecContext, TEncoderFree>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameFree>;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketFree>;
using TInputPtr = std::unique_ptr<AVFormatContext, TInputClose>;
using TFormatContextPtr = std::unique_ptr<AVFormatContext, TFormatContextFree>;
using TScalerPtr = std::unique_ptr<SwsContext, TScalerFree>;
using TResamplerPtr = std::unique_ptr<SwrContext, TResamplerFree>;
using TFilterGraphPtr = std::unique_ptr<AVFilterGraph, TFilterGraphFree>;
using TBitstreamFilterPtr = std::unique_ptr<AVBSFContext, TBitstreamFilterFree>;
using TDictionaryPtr = std::unique_ptr<AVDictionary, TDictionaryFree>;
using TAudioFifoPtr = std::unique_ptr<AVAudioFifo, TAudioFifoFree>;
using TSampleArraysPtr = std::unique_ptr<std::uint8_t*, TSampleArraysFree>;
template <typename T>
using TLibraryMemoryPtr = std::unique_ptr<T, TLibraryMemoryFree>;

// A copy of a dictionary; null for an empty one.
inline TDictionaryPtr CopyDictionary(const AVDictionary* source) {
  AVDictionary* copy = nullptr;
  ff::av_dict_copy(&copy, source, 0);
  return TDictionaryPtr(copy);
}

// Hands a library call that takes T** (and may free or replace the object)
// the object of a handle; the handle owns whatever the call left there.
template <typename THandle>
class TInOut {
public:
  explicit TInOut(THandle& handle) : Handle(handle), Raw(handle.release()) {}
  ~TInOut() { Handle.reset(Raw); }
  TInOut(const TInOut&) = delete;
  TInOut& operator=(const TInOut&) = delete;
  operator typename THandle::pointer*() { return &Raw; }

private:
  THandle& Handle;
  typename THandle::pointer Raw;
};

template <typename THandle>
TInOut<THandle> InOut(THandle& handle) {
  return TInOut<THandle>(handle);
}

}  // namespace quib
