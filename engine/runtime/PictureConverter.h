// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Turns a decoded picture into the engine's 24-bit bitmap (and keeps the
// scaler for the way back). One owner uses a converter at a time.

#include <cstdint>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "engine/runtime/Bitmap24.h"
#include "engine/runtime/LibraryHandles.h"

namespace quib {

struct TPicture {
  std::uint8_t* Data[4] = {};
  int LineSize[4] = {};
};

// The planes of a library frame.
inline TPicture PictureOf(const AVFrame& frame) {
  TPicture picture;
  for (int plane = 0; plane < 4; ++plane) {
    picture.Data[plane] = frame.data[plane];
    picture.LineSize[plane] = frame.linesize[plane];
  }
  return picture;
}

struct TPictureConverter {
  AVPixelFormat DstPixFmt = AV_PIX_FMT_BGR24;
  std::unique_ptr<TBitmap24> Bitmap;
  TLibraryMemoryPtr<std::uint8_t> Buffer;  // the converted picture
  int BufferSize = 0;
  TPicture Picture;                // the converted picture, over Buffer
  const TPicture* Current = nullptr;  // what the last call copied from: the source or Picture
  TScalerPtr ToRgbContext;
  TScalerPtr FromRgbContext;
};

// Copies (converting when needed) a width x height picture into the
// converter's bitmap. False when no scaler can be made.
bool PictureToBitmap(TPictureConverter& converter, const TPicture& source, AVPixelFormat sourceFormat,
                     int width, int height);

void ResetPictureConverter(TPictureConverter& converter);

}  // namespace quib
