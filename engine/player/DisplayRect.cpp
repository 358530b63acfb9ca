// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player/DisplayRect.h"

#include <cmath>

namespace quib {

double DisplayAspect(float aspectRatio, double sampleAspect, int pictureWidth, int pictureHeight,
                     int surfaceWidth, int surfaceHeight) {
  // With a negative ratio and a known surface size, the picture takes the surface's shape and
  // fills it.
  if (aspectRatio < 0 && surfaceWidth != 0 && surfaceHeight != 0)
    return static_cast<double>(surfaceWidth) / surfaceHeight;
  if (aspectRatio > 0) return aspectRatio;
  if (pictureHeight <= 0) return 1.0;
  const double sample = sampleAspect > 0 ? sampleAspect : 1.0;
  return sample * pictureWidth / pictureHeight;
}

TDisplayRect DisplayRectangle(double aspect, int surfaceWidth, int surfaceHeight, int left, int top) {
  int height = surfaceHeight;
  // Widths and heights are rounded and made even. For example, a 1280x720 surface at 4/3 gives
  // 960x720. At 2.35 the width of 1692 is too wide, so it becomes 1280 wide and 544 high.
  int width = static_cast<int>(std::lround(height * aspect)) & ~1;
  if (width > surfaceWidth) {
    width = surfaceWidth;
    height = static_cast<int>(std::lround(width / aspect)) & ~1;
  }
  // The leftover space is split evenly on both sides.
  return {(surfaceWidth - width) / 2 + left, (surfaceHeight - height) / 2 + top, width, height};
}

}  // namespace quib
