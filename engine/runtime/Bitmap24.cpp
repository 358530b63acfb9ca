// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/Bitmap24.h"

#include "engine/runtime/EngineError.h"

namespace quib {

void TBitmap24::SetSize(int width, int height) {
  EngineAssert(width >= 0 && height >= 0, "A bitmap cannot have a negative size");
  if (width == FWidth && height == FHeight) return;
  FWidth = width;
  FHeight = height;
  FStride = StrideFor(width);
  // Any new size clears every byte, old rows too. For example, width 5 gives stride 16, so height
  // 2 holds 32 bytes.
  Pixels.assign(static_cast<std::size_t>(FStride) * height, 0);
}

}  // namespace quib
