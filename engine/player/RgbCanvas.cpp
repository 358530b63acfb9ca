// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player/RgbCanvas.h"

#include <algorithm>

namespace quib {

void TRgbCanvas::SetSize(int width, int height) {
  // Negative sizes become 0. Every pixel starts at zero, three bytes each, with no row padding.
  W = std::max(0, width);
  H = std::max(0, height);
  Pixels.assign(static_cast<std::size_t>(W) * H * 3, 0);
}

TRgb8 TRgbCanvas::Pixel(int x, int y) const {
  // Unlike SetPixel, this does not clip; x and y must lie inside the canvas.
  const std::uint8_t* p = &Pixels[(static_cast<std::size_t>(y) * W + x) * 3];
  return {p[0], p[1], p[2]};
}

void TRgbCanvas::SetPixel(int x, int y, TRgb8 colour) {
  if (x < 0 || y < 0 || x >= W || y >= H) return;
  std::uint8_t* p = &Pixels[(static_cast<std::size_t>(y) * W + x) * 3];
  p[0] = colour.R;
  p[1] = colour.G;
  p[2] = colour.B;
}

void TRgbCanvas::FillRect(int x, int y, int width, int height, TRgb8 colour) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  // The rectangle is clipped to the canvas: x = −5 with width 10 fills columns 0 to 4.
  const int x1 = std::min(W, x + width), y1 = std::min(H, y + height);
  for (int row = y0; row < y1; ++row)
    for (int col = x0; col < x1; ++col) SetPixel(col, row, colour);
}

}  // namespace quib
