// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The engine's 24-bit bitmap: blue-green-red bytes, top row first, each row
// aligned to 4 bytes. Its canvas lock serializes drawing from several threads
// (a hook on the worker, a viewer on the main thread).

#include <cstdint>
#include <mutex>
#include <vector>

namespace quib {

class TBitmap24 {
public:
  TBitmap24() = default;
  TBitmap24(int width, int height) { SetSize(width, height); }

  // Keeps the memory when the size stays; new pixels are black.
  void SetSize(int width, int height);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Bytes per row: 3 per pixel, rounded up to 4.
  int Stride() const { return FStride; }
  std::uint8_t* ScanLine(int row) { return Pixels.data() + static_cast<std::size_t>(row) * FStride; }
  const std::uint8_t* ScanLine(int row) const { return Pixels.data() + static_cast<std::size_t>(row) * FStride; }
  std::uint8_t* Bits() { return Pixels.data(); }

  static int StrideFor(int width) { return (width * 3 + 3) & ~3; }

  std::mutex& Canvas() { return CanvasLock; }

private:
  int FWidth = 0;
  int FHeight = 0;
  int FStride = 0;
  std::vector<std::uint8_t> Pixels;
  std::mutex CanvasLock;
};

}  // namespace quib
