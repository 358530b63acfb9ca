// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/clipmaker/ClipPicture.h"

#include <cmath>
#include <numbers>

namespace quib::clip {

// The box moves 4 pixels per frame and wraps within width - kBoxSize: with a width of 320 it is
// back at 0 on frame 72; it stays at 0 when the picture is no wider than the box.
int BoxLeft(int frame, int width) { return width > kBoxSize ? (frame * 4) % (width - kBoxSize) : 0; }
// Centres the box vertically, or places it at the top when the picture is no taller than the box.
int BoxTop(int height) { return height > kBoxSize ? (height - kBoxSize) / 2 : 0; }

TRgb TestPixel(int x, int y, int frame, int width, int height) {
  const int left = BoxLeft(frame, width), top = BoxTop(height);
  if (x >= left && x < left + kBoxSize && y >= top && y < top + kBoxSize) return {255, 255, 255};
  // Blue wraps every 32 frames: frame 40 gives 320 & 0xFF = 64.
  return {static_cast<std::uint8_t>(width > 1 ? x * 255 / (width - 1) : 0),
          static_cast<std::uint8_t>(height > 1 ? y * 255 / (height - 1) : 0),
          static_cast<std::uint8_t>((frame * 8) & 0xFF)};
}

double TestSample(std::int64_t index, int sampleRate, double frequency) {
  return 0.5 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(index) / sampleRate);
}

}  // namespace quib::clip
