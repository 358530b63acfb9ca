// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Frames for the renderer tests: filled with a pattern that reaches every
// channel value, compared byte for byte including the row padding.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/runtime/Bitmap24.h"

namespace quib::test {

// Every byte of the bitmap's memory, padding included, from a fixed pattern.
inline void FillPattern(TBitmap24& frame, std::uint32_t seed = 1) {
  std::uint32_t state = seed;
  const std::size_t size = static_cast<std::size_t>(frame.Stride()) * frame.Height();
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1664525u + 1013904223u;
    frame.Bits()[i] = static_cast<std::uint8_t>(state >> 24);
  }
}

inline void FillColor(TBitmap24& frame, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) {
      std::uint8_t* p = frame.ScanLine(y) + 3 * x;
      p[0] = blue;
      p[1] = green;
      p[2] = red;
    }
}

inline std::vector<std::uint8_t> BytesOf(TBitmap24& frame) {
  return {frame.Bits(), frame.Bits() + static_cast<std::size_t>(frame.Stride()) * frame.Height()};
}

inline const std::uint8_t* PixelAt(const TBitmap24& frame, int x, int y) { return frame.ScanLine(y) + 3 * x; }

}  // namespace quib::test
