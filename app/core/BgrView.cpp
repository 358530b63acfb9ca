// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/BgrView.h"

#include "engine/runtime/EngineError.h"

namespace quib {
namespace {

// A null image passes, since it has no pixels to misread. Any other format stops in EngineAssert.
void CheckFormat(const QImage& image) {
  EngineAssert(image.isNull() || image.format() == QImage::Format_BGR888,
               "A pixel view needs a picture of 24-bit blue-green-red pixels");
}

}  // namespace

TBgrView ViewOf(QImage& image) {
  CheckFormat(image);
  // bytesPerLine becomes the stride, so Row() steps over the padding QImage keeps at the end of
  // each row.
  return {image.bits(), image.width(), image.height(), image.bytesPerLine()};
}

TConstBgrView ViewOf(const QImage& image) {
  CheckFormat(image);
  return {image.constBits(), image.width(), image.height(), image.bytesPerLine()};
}

QImage ImageOver(TBitmap24& bitmap) {
  // The QImage works on the bitmap's own memory, so it must not outlive the bitmap or a change to
  // its buffer.
  return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888);
}

}  // namespace quib
