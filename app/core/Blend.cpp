// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/Blend.h"

#include <algorithm>
#include <cstdint>

#include "engine/runtime/EngineError.h"

namespace quib {
namespace {

// The part of a SourceWidth x SourceHeight picture placed at (x, y) that
// falls inside the destination; empty when Rows or Columns is not positive.
struct TBlendSpan {
  int Rows = 0;
  int Columns = 0;
  int SourceX = 0;
  int SourceY = 0;
  int DestX = 0;
  int DestY = 0;

  bool Empty() const { return Rows <= 0 || Columns <= 0; }
};

// One axis: how many lines or columns overlap, and where they start on each
// side. Worked in 64 bits so that far-away offsets cannot overflow.
void ClipAxis(int destSize, int sourceSize, int offset, int& count, int& sourceStart, int& destStart) {
  const std::int64_t dest = destSize, source = sourceSize, at = offset;
  std::int64_t lines;
  if (at >= 0) {
    lines = source + at < dest ? source : dest - at;
    sourceStart = 0;
    destStart = offset;
  } else {
    lines = source + at < dest ? source + at : dest;
    sourceStart = static_cast<int>(std::min<std::int64_t>(-at, source));
    destStart = 0;
  }
  count = static_cast<int>(std::max<std::int64_t>(lines, 0));
}

// x / 255 rounded to nearest, for x in 0..255 * 255.
inline int DivideBy255(int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// The rows of a picture never share memory with the frame's, which lets the
// compiler blend many bytes at once.
void BlendRow(std::uint8_t* __restrict dest, const std::uint8_t* __restrict source, int bytes, int alpha) {
  const int keep = 256 - alpha;
  for (int i = 0; i < bytes; ++i) dest[i] = static_cast<std::uint8_t>((dest[i] * keep + source[i] * alpha) >> 8);
}

TBlendSpan BlendSpan(int destWidth, int destHeight, int sourceWidth, int sourceHeight, int x, int y) {
  TBlendSpan span;
  ClipAxis(destHeight, sourceHeight, y, span.Rows, span.SourceY, span.DestY);
  ClipAxis(destWidth, sourceWidth, x, span.Columns, span.SourceX, span.DestX);
  return span;
}

int BlendAlpha(int alpha) { return std::clamp(alpha, 0, 255); }

}  // namespace

void Blend(TBgrView dest, TConstBgrView source, int x, int y, int alpha) {
  const TBlendSpan span = BlendSpan(dest.Width, dest.Height, source.Width, source.Height, x, y);
  if (span.Empty()) return;
  const int a = BlendAlpha(alpha);
  for (int r = 0; r < span.Rows; ++r) {
    BlendRow(dest.Row(span.DestY + r) + 3 * span.DestX, source.Row(span.SourceY + r) + 3 * span.SourceX,
             3 * span.Columns, a);
  }
}

void BlendLayer(TBgrView dest, const QImage& layer, int x, int y, int alpha) {
  EngineAssert(layer.isNull() || layer.format() == QImage::Format_ARGB32_Premultiplied,
               "A blended layer needs premultiplied 32-bit pixels");
  const TBlendSpan span = BlendSpan(dest.Width, dest.Height, layer.width(), layer.height(), x, y);
  if (span.Empty()) return;
  const int a = BlendAlpha(alpha);
  const int keep = 256 - a;
  for (int r = 0; r < span.Rows; ++r) {
    const auto* s = reinterpret_cast<const QRgb*>(layer.constScanLine(span.SourceY + r)) + span.SourceX;
    std::uint8_t* d = dest.Row(span.DestY + r) + 3 * span.DestX;
    for (const QRgb* end = s + span.Columns; s != end; ++s, d += 3) {
      const int cover = qAlpha(*s);
      if (cover == 0) continue;  // the frame blended with itself stays as it is
      const int under = 255 - cover;
      const int over[3] = {qBlue(*s), qGreen(*s), qRed(*s)};
      for (int c = 0; c < 3; ++c) {
        const int laid = under == 0 ? over[c] : over[c] + DivideBy255(d[c] * under);
        d[c] = static_cast<std::uint8_t>((d[c] * keep + laid * a) >> 8);
      }
    }
  }
}

}  // namespace quib
