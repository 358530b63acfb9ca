// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A window onto 24-bit blue-green-red pixels held elsewhere (the engine's
// frame bitmap or a QImage of Format_BGR888). Rows are reached through Row(),
// so any row order and padding is handled; nothing is copied.

#include <QImage>

#include <cstddef>
#include <cstdint>

#include "engine/runtime/Bitmap24.h"

namespace quib {

template <typename TByte>
struct TBasicBgrView {
  TByte* Bits = nullptr;  // first pixel of row 0
  int Width = 0;
  int Height = 0;
  std::ptrdiff_t Stride = 0;  // bytes from one row to the next

  TByte* Row(int y) const { return Bits + y * Stride; }
};

using TBgrView = TBasicBgrView<std::uint8_t>;
using TConstBgrView = TBasicBgrView<const std::uint8_t>;

inline TBgrView ViewOf(TBitmap24& bitmap) {
  return {bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride()};
}

inline TConstBgrView ViewOf(const TBitmap24& bitmap) {
  return {bitmap.ScanLine(0), bitmap.Width(), bitmap.Height(), bitmap.Stride()};
}

// image must be of Format_BGR888.
TBgrView ViewOf(QImage& image);
TConstBgrView ViewOf(const QImage& image);

// A QImage of Format_BGR888 over the bitmap's memory, for drawing with QPainter.
QImage ImageOver(TBitmap24& bitmap);

}  // namespace quib
