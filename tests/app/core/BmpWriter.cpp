// SPDX-License-Identifier: GPL-2.0-or-later
#include "BmpWriter.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace quib::test {
namespace {

// Collects the file's bytes; U16 and U32 write little-endian, low byte first, as BMP requires, and
// Bgr writes a colour as blue, green, red.
class TBytes {
public:
  void U8(std::uint8_t v) { Data.push_back(v); }
  void U16(std::uint16_t v) { U8(v & 0xff); U8(v >> 8); }
  void U32(std::uint32_t v) { U16(v & 0xffff); U16(v >> 16); }
  void Bgr(QRgb c) { U8(qBlue(c)); U8(qGreen(c)); U8(qRed(c)); }
  std::vector<std::uint8_t> Data;
};

// Distinct colours in first-seen order, scanning rows top to bottom, so each colour's position is
// its palette index. More than 256 throws, because an 8-bit index cannot reach them.
std::vector<QRgb> PaletteOf(int width, int height, const std::function<QRgb(int, int)>& pixel) {
  std::vector<QRgb> palette;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (std::find(palette.begin(), palette.end(), pixel(x, y)) == palette.end()) palette.push_back(pixel(x, y));
  if (palette.size() > 256) throw std::logic_error("An 8-bit BMP holds at most 256 colours");
  return palette;
}

}  // namespace

void WriteBmp(const std::string& fileName, int width, int height, int bitsPerPixel,
              const std::function<QRgb(int x, int y)>& pixel) {
  const std::vector<QRgb> palette = bitsPerPixel == 8 ? PaletteOf(width, height, pixel) : std::vector<QRgb>();
  // Each row is padded to a multiple of four bytes: width 5 at 24 bits gives (15 + 3) & ~3 = 16.
  const std::uint32_t stride = (width * bitsPerPixel / 8 + 3) & ~3u;
  // Pixels follow the 14-byte file header, the 40-byte information header and four bytes per
  // palette entry.
  const std::uint32_t pixelOffset = 14 + 40 + 4 * static_cast<std::uint32_t>(palette.size());
  TBytes bytes;
  // File header, then the 40-byte information header.
  bytes.U8('B'); bytes.U8('M');
  bytes.U32(pixelOffset + stride * height); bytes.U32(0); bytes.U32(pixelOffset);
  bytes.U32(40); bytes.U32(width); bytes.U32(height); bytes.U16(1); bytes.U16(bitsPerPixel);
  // No compression, the size of the pixel data, then the two resolution fields.
  bytes.U32(0); bytes.U32(stride * height); bytes.U32(2835); bytes.U32(2835);
  bytes.U32(palette.size()); bytes.U32(0);
  for (QRgb c : palette) {
    bytes.Bgr(c);
    bytes.U8(0);
  }
  // A positive height in the header means bottom-up rows, so the last row is written first.
  for (int y = height - 1; y >= 0; --y) {
    const std::size_t rowStart = bytes.Data.size();
    for (int x = 0; x < width; ++x) {
      const QRgb c = pixel(x, y);
      if (bitsPerPixel == 8) {
        // The palette holds at most 256 colours, so the index fits in a byte.
        bytes.U8(static_cast<std::uint8_t>(std::find(palette.begin(), palette.end(), c) - palette.begin()));
        continue;
      }
      bytes.Bgr(c);
      if (bitsPerPixel == 32) bytes.U8(0x40);
    }
    // Zero-fills the row out to stride.
    bytes.Data.resize(rowStart + stride, 0);
  }
  std::ofstream file(fileName, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.Data.data()), static_cast<std::streamsize>(bytes.Data.size()));
  if (!file) throw std::runtime_error("Cannot write " + fileName);
}

}  // namespace quib::test
