#pragma once
// Closing an encoder that never took a frame.

struct AVCodecContext;

namespace quib {

// Gives an open video encoder that holds pictures back and never took one a
// single blank picture and the end of the stream, and drops what comes out:
// some (SVT-AV1) otherwise wait for ever when told the end or closed.
void SettleUnfedEncoder(AVCodecContext* encoder);

}  // namespace quib
