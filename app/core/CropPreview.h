// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The crop editor's result picture: the last frame with the colour values
// applied by the converter's own passes, then cut by the video margins.

#include <QImage>

#include "app/core/CropGeometry.h"

namespace quib {

struct TColorValues {
  int Brightness = 255;  // 0..512
  int Contrast = 0;      // -100..100
  int Saturation = 255;  // 0..512
  int Exposure = 0;      // -255..512
  friend bool operator==(const TColorValues&, const TColorValues&) = default;
};

// The values that change no frame, and what Effect Reset sets.
inline constexpr TColorValues kNeutralColors{};

// frame is of Format_BGR888. Null when the margins leave nothing.
QImage CropPreviewPicture(const QImage& frame, const TCropMargins& videoMargins, const TColorValues& colors);

}  // namespace quib
