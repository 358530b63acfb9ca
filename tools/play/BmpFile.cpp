// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/play/BmpFile.h"

#include <cstdint>
#include <fstream>

namespace quib {

namespace {
// Writes the value's low bytes least significant first, as BMP fields are stored; for example 54
// with 4 bytes gives the bytes 54, 0, 0, 0.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 255));
}
}  // namespace

bool SaveBmp(TBitmap24& bitmap, const std::string& fileName) {
  std::ofstream out(fileName, std::ios::binary);
  if (!out) return false;
  // The pixel size counts whole rows of Stride bytes, so any bytes a row keeps past its last pixel
  // are written too.
  const std::uint32_t pixels = static_cast<std::uint32_t>(bitmap.Stride()) * bitmap.Height();
  out.write("BM", 2);
  // 54 is the 14-byte file header plus the 40-byte info header; the file size and the pixel offset
  // both build on it.
  Put(out, 54 + pixels, 4);
  Put(out, 0, 4);
  Put(out, 54, 4);
  Put(out, 40, 4);
  Put(out, bitmap.Width(), 4);
  Put(out, bitmap.Height(), 4);
  Put(out, 1, 2);
  Put(out, 24, 2);
  Put(out, 0, 4);
  Put(out, pixels, 4);
  Put(out, 2835, 4);
  Put(out, 2835, 4);
  Put(out, 0, 4);
  Put(out, 0, 4);
  // A positive height in the header means rows are stored bottom up, so the last scan line is
  // written first.
  for (int row = bitmap.Height() - 1; row >= 0; --row)
    out.write(reinterpret_cast<const char*>(bitmap.ScanLine(row)), bitmap.Stride());
  return static_cast<bool>(out);
}

}  // namespace quib
