/*
 * Feeds a video encoder that holds pictures back a single picture of its own size and pixel
 * format, filled with zero bytes and stamped pts 0, then the end of the stream, and drains and
 * drops every packet it returns. Any failed allocation or send returns early and leaves the
 * encoder as it was.
 */
#include "engine/transcoder/UnfedEncoder.h"

#include <algorithm>

#include "engine/runtime/LibraryHandles.h"

namespace quib {

namespace {

// Encoders that are not video, or lack AV_CODEC_CAP_DELAY, are returned from at once.
bool HoldsPicturesBack(const AVCodecContext* encoder) {
  return encoder->codec_type == AVMEDIA_TYPE_VIDEO && encoder->codec &&
         (encoder->codec->capabilities & AV_CODEC_CAP_DELAY);
}

}  // namespace

void SettleUnfedEncoder(AVCodecContext* encoder) {
  if (!HoldsPicturesBack(encoder)) return;
  TFramePtr picture(ff::av_frame_alloc());
  TPacketPtr packet(ff::av_packet_alloc());
  if (!picture || !packet) return;
  picture->format = encoder->pix_fmt;
  picture->width = encoder->width;
  picture->height = encoder->height;
  picture->pts = 0;
  if (ff::av_frame_get_buffer(picture.get(), 0) < 0) return;
  // Every byte of each buffer, padding included, is set to 0, so the encoder reads no
  // uninitialized memory.
  for (AVBufferRef* buffer : picture->buf)
    if (buffer) std::fill_n(buffer->data, buffer->size, 0);
  if (ff::avcodec_send_frame(encoder, picture.get()) < 0 || ff::avcodec_send_frame(encoder, nullptr) < 0) return;
  while (ff::avcodec_receive_packet(encoder, packet.get()) >= 0) ff::av_packet_unref(packet.get());
}

}  // namespace quib
