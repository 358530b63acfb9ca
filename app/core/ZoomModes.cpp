// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/ZoomModes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }
std::string Aspect(int width, int height) { return std::to_string(width) + ":" + std::to_string(height); }

// 2 x (value div 2): the even number at or toward zero from value.
long long Even(long long value) { return 2 * (value / 2); }

bool IsCropped(const TZoomInput& z) { return z.Left > 0 || z.Top > 0 || z.Right > 0 || z.Bottom > 0; }

std::string Full(const TZoomInput& z, TOutputOptions& output) {
  if (IsCropped(z)) {
    output.CropTop = z.Top;
    output.CropBottom = z.Bottom;
    output.CropLeft = z.Left;
    output.CropRight = z.Right;
  }
  output.FrameSize = Size(z.Width, z.Height);
  output.AspectRatio = Aspect(z.Width, z.Height);
  return {};
}

// The encoders take 4:2:0 pictures, whose sides are even: the frame (an
// odd source size kept "as source") loses its odd line, so the picture
// inside the bars and the bars are even too.
std::string Letterbox(const TZoomInput& z, TOutputOptions& output) {
  const int frameWidth = static_cast<int>(std::max(2LL, Even(z.Width)));
  const int frameHeight = static_cast<int>(std::max(2LL, Even(z.Height)));
  const double rw = static_cast<double>(z.SourceWidth) / frameWidth;
  const double rh = static_cast<double>(z.SourceHeight) / frameHeight;
  int top = 0, left = 0;
  if (rw > rh) {
    const long long height = Even(static_cast<long long>(std::trunc(z.SourceHeight / rw)));
    top = static_cast<int>(2 * ((frameHeight - height) / 4));
  } else if (rw < rh) {
    const long long width = Even(static_cast<long long>(std::trunc(z.SourceWidth / rh)));
    left = static_cast<int>(2 * ((frameWidth - width) / 4));
  }
  const int innerWidth = frameWidth - 2 * left, innerHeight = frameHeight - 2 * top;
  output.AspectRatio = Aspect(innerWidth, innerHeight);
  const std::string pad = Format("pad=%d:%d:%d:%d", frameWidth, frameHeight, left, top);
  if (!IsCropped(z)) {
    output.FrameSize = Size(innerWidth, innerHeight);
    return pad;
  }
  // The chain crops the picture itself, so the engine must not crop it again.
  output.CropTop = output.CropBottom = output.CropLeft = output.CropRight = 0;
  return Format("crop=x=%d:y=%d:w=%d:h=%d,scale=%d:%d,", z.Left, z.Top, z.SourceWidth - z.Left - z.Right,
                z.SourceHeight - z.Top - z.Bottom, innerWidth, innerHeight) +
         pad;
}

std::string PanAndScan(const TZoomInput& z, TOutputOptions& output) {
  constexpr long double kFourThirds = 4.0L / 3.0L;
  const int visibleWidth = z.SourceWidth - z.Left - z.Right, visibleHeight = z.SourceHeight - z.Top - z.Bottom;
  const long double cw = z.SourceWidth - output.CropLeft - output.CropRight;
  const long double ch = z.SourceHeight - output.CropTop - output.CropBottom;
  if (visibleHeight > 0 && visibleWidth > 0 && cw > 0 && ch > 0) {
    const long double ratio = static_cast<long double>(visibleWidth) / visibleHeight;
    if (ratio > kFourThirds) {
      const long long cut = std::llabs(static_cast<long long>(std::trunc((cw / ch - kFourThirds) * cw)) / 2) + z.Left;
      output.CropLeft = output.CropRight = static_cast<int>(Even(cut));
    } else if (ratio < kFourThirds) {
      const long long cut = std::llabs(static_cast<long long>(std::trunc((ch / cw - kFourThirds) * ch)) / 2) + z.Top;
      output.CropTop = output.CropBottom = static_cast<int>(Even(cut));
    }
  }
  output.FrameSize = Size(z.Width, z.Height);
  output.AspectRatio = Aspect(z.Width, z.Height);
  return {};
}

// Black bars that give the source picture the frame's proportions, then the
// scaling to the frame. The bars are added before the scaling, so they are
// worked out in source pixels; and the frame size goes into the chain rather
// than into the output's frame size, which the engine would apply first.
std::string Center(const TZoomInput& z, TOutputOptions& output) {
  const long long W = z.Width, H = z.Height, SW = z.SourceWidth, SH = z.SourceHeight;
  long long padWidth = SW, padHeight = SH;
  // Even sizes that are never smaller than the picture itself.
  if (SW * H > SH * W) padHeight = std::max(Even(SW * H / W), SH + SH % 2);       // bars above and below
  else if (SW * H < SH * W) padWidth = std::max(Even(SH * W / H), SW + SW % 2);  // bars left and right
  output.AspectRatio = Aspect(z.Width, z.Height);
  const std::string pad = Format("pad=%lld:%lld:%lld:%lld:black", padWidth, padHeight, (padWidth - SW) / 2,
                                 (padHeight - SH) / 2);
  if (W == SW && H == SH) {
    output.FrameSize = Size(z.Width, z.Height);
    return pad;
  }
  return pad + Format(",scale=%d:%d", z.Width, z.Height);
}

}  // namespace

std::string ApplyZoomMode(const std::string& mode, const TZoomInput& zoom, TOutputOptions& output) {
  if (zoom.Width <= 0 || zoom.Height <= 0 || zoom.SourceWidth <= 0 || zoom.SourceHeight <= 0) return {};
  if (mode == "full") return Full(zoom, output);
  if (mode == "lbox") return Letterbox(zoom, output);
  if (mode == "pan") return PanAndScan(zoom, output);
  if (mode == "center") return Center(zoom, output);
  return {};
}

}  // namespace quib
