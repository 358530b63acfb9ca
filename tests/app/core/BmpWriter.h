// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Writes BMP files of several depths for the picture watermark tests.

#include <QRgb>

#include <functional>
#include <string>

namespace quib::test {

// A bottom-up BMP. 8 bits: a palette of the picture's colours (at most 256);
// 24 bits: plain; 32 bits: the fourth byte of every pixel is 0x40, which a
// 24-bit reading must ignore.
void WriteBmp(const std::string& fileName, int width, int height, int bitsPerPixel,
              const std::function<QRgb(int x, int y)>& pixel);

}  // namespace quib::test
