// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "engine/runtime/Bitmap24.h"

namespace quib {

// Writes the bitmap as a 24-bit BMP file; false when the file cannot be written.
bool SaveBmp(TBitmap24& bitmap, const std::string& fileName);

}  // namespace quib
