// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/PictureConverter.h"

#include <cstring>

#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/SwScaleApi.h"

namespace quib {
namespace {

bool NeedsConversion(const TPictureConverter& converter, const TPicture& source, AVPixelFormat sourceFormat,
                     int width, int height) {
  // A direct row copy needs the target format, even dimensions, and a source row stride equal to
  // the bitmap's stride.
  return sourceFormat != converter.DstPixFmt || width % 2 != 0 || height % 2 != 0 ||
         source.LineSize[0] != converter.Bitmap->Stride();
}

bool Convert(TPictureConverter& converter, const TPicture& source, AVPixelFormat sourceFormat, int width,
             int height) {
  // An alignment of 1 packs the rows: BGR24 at 100x50 needs 15000 bytes.
  const int size = ff::av_image_get_buffer_size(converter.DstPixFmt, width, height, 1);
  if (size < 0) return false;
  // The buffer only grows and is reused while it is large enough; after a failed allocation
  // BufferSize is 0, so the next call tries again.
  if (!converter.Buffer || converter.BufferSize < size) {
    converter.Buffer.reset(static_cast<std::uint8_t*>(ff::av_malloc(static_cast<std::size_t>(size))));
    converter.BufferSize = converter.Buffer ? size : 0;
    if (!converter.Buffer) return false;
  }
  ff::av_image_fill_arrays(converter.Picture.Data, converter.Picture.LineSize, converter.Buffer.get(),
                           converter.DstPixFmt, width, height, 1);
  // The old context is handed to the call with release, and whatever the call returns is owned
  // again through reset; a matching context can be reused instead of rebuilt.
  converter.ToRgbContext.reset(ff::sws_getCachedContext(converter.ToRgbContext.release(), width, height,
                                                        sourceFormat, width, height, converter.DstPixFmt,
                                                        SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!converter.ToRgbContext) return false;
  ff::sws_scale(converter.ToRgbContext.get(), source.Data, source.LineSize, 0, height, converter.Picture.Data,
                converter.Picture.LineSize);
  converter.Current = &converter.Picture;
  return true;
}

}  // namespace

bool PictureToBitmap(TPictureConverter& converter, const TPicture& source, AVPixelFormat sourceFormat,
                     int width, int height) {
  if (!converter.Bitmap) converter.Bitmap = std::make_unique<TBitmap24>();
  // The bitmap is resized on every call, before it is decided whether the picture needs
  // converting.
  converter.Bitmap->SetSize(width, height);

  if (NeedsConversion(converter, source, sourceFormat, width, height)) {
    if (!Convert(converter, source, sourceFormat, width, height)) return false;
  } else {
    // Current then points at the caller's picture, which stays usable only as long as that picture
    // does.
    converter.Current = &source;
  }

  const TPicture& from = *converter.Current;
  // Three bytes per pixel: width 640 copies 1920 bytes per row, and any padding beyond that in the
  // source row is skipped.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  for (int row = 0; row < height; ++row)
    std::memcpy(converter.Bitmap->ScanLine(row), from.Data[0] + static_cast<std::ptrdiff_t>(row) * from.LineSize[0],
                rowBytes);
  return true;
}

void ResetPictureConverter(TPictureConverter& converter) {
  converter.Bitmap.reset();
  converter.Buffer.reset();
  converter.ToRgbContext.reset();
  converter.FromRgbContext.reset();
  // A reset also restores the default target format, not only the buffers and scalers.
  converter.DstPixFmt = AV_PIX_FMT_BGR24;
  converter.BufferSize = 0;
  converter.Picture = TPicture{};
  converter.Current = nullptr;
}

}  // namespace quib
