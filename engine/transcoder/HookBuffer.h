// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The picture the frame hooks work on: a copy of the decoded picture in
// memory of the run's own, since the decoder may still refer to its pictures.
// Buffers come from a pool that is remade only when the picture's size or
// format changes, so no picture memory is allocated per frame; a buffer still
// held downstream (a filter, an encoder with delay) is not written again
// before it returns to the pool.

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
}

namespace quib {

class THookBuffer {
public:
  THookBuffer() = default;
  THookBuffer(const THookBuffer&) = delete;
  THookBuffer& operator=(const THookBuffer&) = delete;
  ~THookBuffer();

  // Makes frame (unreferenced) a copy of source in a pooled buffer; false
  // when memory runs out.
  bool Copy(const AVFrame* source, AVFrame* frame);

private:
  bool Prepare(int size);

  AVBufferPool* Pool = nullptr;
  int Size = 0;  // bytes of each pooled buffer
};

}  // namespace quib
