// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// JPEG files written through libjpeg.

#include <QImage>

#include <string>

namespace quib {

// Writes the picture at the quality (1..100, clamped); raises EEngineError
// naming the file when it cannot be written.
void WriteJpegFile(const std::string& fileName, const QImage& picture, int quality);

}  // namespace quib
