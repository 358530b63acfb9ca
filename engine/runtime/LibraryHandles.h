// SPDX-License-Identifier: GPL-2.0-or-later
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

// Frees through a library function that takes the object's address.
template <auto& Free>
struct TFreeAt {
  template <typename T>
  void operator()(T* p) const {
    Free(&p);
  }
};
// Frees through a library function that takes the object itself.
template <auto& Free>
struct TFreeBy {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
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
// Planes of av_samples_alloc_array_and_samples: one buffer behind an array.
struct TSampleArraysFree {
  void operator()(std::uint8_t** p) const {
    ff::av_freep(&p[0]);
    ff::av_free(p);
  }
};

using TCodecContextPtr = std::unique_ptr<AVCodecContext, TFreeAt<ff::avcodec_free_context>>;
using TEncoderPtr = std::unique_ptr<AVCodecContext, TEncoderFree>;
using TFramePtr = std::unique_ptr<AVFrame, TFreeAt<ff::av_frame_free>>;
using TPacketPtr = std::unique_ptr<AVPacket, TFreeAt<ff::av_packet_free>>;
// A demuxer opened with avformat_open_input.
using TInputPtr = std::unique_ptr<AVFormatContext, TFreeAt<ff::avformat_close_input>>;
// A muxer or a context that was never opened as input.
using TFormatContextPtr = std::unique_ptr<AVFormatContext, TFreeBy<ff::avformat_free_context>>;
using TScalerPtr = std::unique_ptr<SwsContext, TFreeBy<ff::sws_freeContext>>;
using TResamplerPtr = std::unique_ptr<SwrContext, TFreeAt<ff::swr_free>>;
using TFilterGraphPtr = std::unique_ptr<AVFilterGraph, TFreeAt<ff::avfilter_graph_free>>;
using TFilterInOutPtr = std::unique_ptr<AVFilterInOut, TFreeAt<ff::avfilter_inout_free>>;
using TBitstreamFilterPtr = std::unique_ptr<AVBSFContext, TFreeAt<ff::av_bsf_free>>;
using TDictionaryPtr = std::unique_ptr<AVDictionary, TFreeAt<ff::av_dict_free>>;
using TAudioFifoPtr = std::unique_ptr<AVAudioFifo, TFreeBy<ff::av_audio_fifo_free>>;
using TSampleArraysPtr = std::unique_ptr<std::uint8_t*, TSampleArraysFree>;
// Memory from av_malloc and friends.
template <typename T>
using TLibraryMemoryPtr = std::unique_ptr<T, TFreeBy<ff::av_free>>;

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
