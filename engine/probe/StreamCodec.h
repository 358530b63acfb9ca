#pragma once
// A decoder-side codec context that describes a stream's codec parameters,
// for the libraries' codec texts. It is never opened.

#include <memory>

struct AVCodecContext;
struct AVStream;

namespace quib {

struct TCodecContextFree {
  void operator()(AVCodecContext* context) const;
};
using TCodecContextPtr = std::unique_ptr<AVCodecContext, TCodecContextFree>;

// Null when memory runs out.
TCodecContextPtr StreamCodec(const AVStream* stream);

}  // namespace quib
