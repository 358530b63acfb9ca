// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/EncoderEnd.h"

#include <algorithm>

#include "engine/runtime/LibraryHandles.h"

namespace quib {

namespace {

// Video encoders with the delay capability may hold pictures back, so EndEncoder sends them one
// blank picture when they took none.
bool HoldsPicturesBack(const AVCodecContext* encoder) {
  return encoder->codec_type == AVMEDIA_TYPE_VIDEO && encoder->codec &&
         (encoder->codec->capabilities & AV_CODEC_CAP_DELAY);
}

bool SendBlankPicture(AVCodecContext* encoder) {
  TFramePtr picture(ff::av_frame_alloc());
  if (!picture) return false;
  picture->format = encoder->pix_fmt;
  picture->width = encoder->width;
  picture->height = encoder->height;
  picture->pts = 0;
  if (ff::av_frame_get_buffer(picture.get(), 0) < 0) return false;
  // Every allocated buffer is zeroed, because av_frame_get_buffer leaves the contents unset.
  for (AVBufferRef* buffer : picture->buf)
    if (buffer) std::fill_n(buffer->data, buffer->size, 0);
  return ff::avcodec_send_frame(encoder, picture.get()) >= 0;
}

}  // namespace

void EndEncoder(AVCodecContext* encoder, bool fed) {
  // Subtitle encoders and encoders of other types return at once and are never told the end.
  if (encoder->codec_type != AVMEDIA_TYPE_VIDEO && encoder->codec_type != AVMEDIA_TYPE_AUDIO) return;
  // If allocating or sending the blank picture fails, the end is not sent either.
  if (!fed && HoldsPicturesBack(encoder) && !SendBlankPicture(encoder)) return;
  // What the end still brings out goes with the encoder's context.
  ff::avcodec_send_frame(encoder, nullptr);
}

}  // namespace quib
