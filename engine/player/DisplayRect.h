// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where a picture goes in the video surface: letter-boxed to its aspect, or
// stretched over the whole surface.

namespace quib {

struct TDisplayRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const TDisplayRect&) const = default;
};

// The aspect a picture is shown with. aspectRatio > 0 forces it, 0 takes the
// picture's own (sample aspect, 1 when unknown, times width / height), < 0
// fills the surface when its size is known.
double DisplayAspect(float aspectRatio, double sampleAspect, int pictureWidth, int pictureHeight,
                     int surfaceWidth, int surfaceHeight);

// The rectangle of that aspect centred in the surface, offset by the picture
// area's left and top.
TDisplayRect DisplayRectangle(double aspect, int surfaceWidth, int surfaceHeight, int left = 0, int top = 0);

}  // namespace quib
