// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A picture of red-green-blue bytes, top row first, without row padding:
// what the audio views draw on before it goes to the screen.

#include <cstdint>
#include <vector>

namespace quib {

struct TRgb8 {
  std::uint8_t R = 0, G = 0, B = 0;
  bool operator==(const TRgb8&) const = default;
};

class TRgbCanvas {
public:
  void SetSize(int width, int height);
  int Width() const { return W; }
  int Height() const { return H; }
  const std::uint8_t* Bits() const { return Pixels.data(); }
  int Pitch() const { return W * 3; }

  TRgb8 Pixel(int x, int y) const;
  // Both clip to the canvas.
  void SetPixel(int x, int y, TRgb8 colour);
  void FillRect(int x, int y, int width, int height, TRgb8 colour);

private:
  int W = 0, H = 0;
  std::vector<std::uint8_t> Pixels;
};

}  // namespace quib
