// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/HookBuffer.h"

#include "engine/runtime/AvUtilApi.h"

namespace quib {
namespace {

constexpr int kAlign = 32;  // what the scalers and encoders read fastest

}  // namespace

THookBuffer::~THookBuffer() {
  // Buffers still held downstream keep the pool alive; av_buffer_pool_uninit frees it once they
  // have all returned.
  if (Pool) ff::av_buffer_pool_uninit(&Pool);
}

bool THookBuffer::Prepare(int size) {
  // The pool depends on byte size alone, so a new size or format needing the same bytes keeps it.
  if (Pool && Size == size) return true;
  if (Pool) ff::av_buffer_pool_uninit(&Pool);
  Pool = ff::av_buffer_pool_init(static_cast<std::size_t>(size), nullptr);
  // Size is zeroed when no pool could be made, so the next call tries again.
  Size = Pool ? size : 0;
  return Pool != nullptr;
}

bool THookBuffer::Copy(const AVFrame* source, AVFrame* frame) {
  const auto format = static_cast<AVPixelFormat>(source->format);
  // A negative size means an invalid format or dimensions; av_image_fill_arrays uses the same
  // alignment, so its planes fit the pooled buffer.
  const int size = ff::av_image_get_buffer_size(format, source->width, source->height, kAlign);
  if (size < 0 || !Prepare(size)) return false;
  frame->buf[0] = ff::av_buffer_pool_get(Pool);
  // On either failure the partly built frame is unreferenced, which returns its buffer to the
  // pool.
  if (!frame->buf[0] || ff::av_frame_copy_props(frame, source) < 0) {
    ff::av_frame_unref(frame);
    return false;
  }
  frame->format = format;
  frame->width = source->width;
  frame->height = source->height;
  ff::av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, format, source->width,
                           source->height, kAlign);
  // Rows are copied with each side's own line size, since the source's strides may differ from the
  // aligned ones here.
  ff::av_image_copy(frame->data, frame->linesize, const_cast<const std::uint8_t**>(source->data), source->linesize,
                    format, source->width, source->height);
  return true;
}

}  // namespace quib
