#include "app/core/ZoomModes.h"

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

std::string Letterbox(const TZoomInput& z, TOutputOptions& output) {
  const double rw = static_cast<double>(z.SourceWidth) / z.Width;
  const double rh = static_cast<double>(z.SourceHeight) / z.Height;
  int top = 0, left = 0;
  if (rw > rh) {
    const long long height = Even(static_cast<long long>(std::trunc(z.SourceHeight / rw)));
    top = static_cast<int>(2 * ((z.Height - height) / 4));
  } else if (rw < rh) {
    const long long width = Even(static_cast<long long>(std::trunc(z.SourceWidth / rh)));
    left = static_cast<int>(2 * ((z.Width - width) / 4));
  }
  const int innerWidth = z.Width - 2 * left, innerHeight = z.Height - 2 * top;
  output.AspectRatio = Aspect(innerWidth, innerHeight);
  const std::string pad = Format("pad=%d:%d:%d:%d", z.Width, z.Height, left, top);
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

// The source picture unscaled, padded to the frame's proportions, then scaled
// to the frame. The padding runs before the scaling, so the frame size goes
// into the chain rather than into the output's frame size.
std::string Center(const TZoomInput& z, TOutputOptions& output) {
  const int W = z.Width, H = z.Height, SW = z.SourceWidth, SH = z.SourceHeight;
  const double rw = static_cast<double>(SW) / W, rh = static_cast<double>(SH) / H;
  const int vpad = static_cast<int>(2 * ((H - Even(static_cast<long long>(std::trunc(SH / rw)))) / 4));
  const int hpad = static_cast<int>(2 * ((W - Even(static_cast<long long>(std::trunc(SW / rh)))) / 4));
  std::string chain;
  int frameWidth = W;
  const auto vertical = [&](int padWidth, int padHeight, int top) {
    frameWidth = W;
    chain = Format("pad=%d:%d:%d:%d:black", padWidth, padHeight, 0, top);
  };
  const auto horizontal = [&] {
    frameWidth = W - 2 * hpad;
    chain = Format("pad=%d:%d:%d:%d:black", SW + 2 * hpad, SH, hpad, 0);
  };
  const auto none = [&] {
    frameWidth = W;
    chain = Format("pad=%d:%d:%d:%d:black", SW, SH, 0, 0);
  };
  if (W <= SW && H >= SH) vertical(SW, SH + 2 * vpad, vpad);
  if (W >= SW && H <= SH) horizontal();
  if (W >= SW && H >= SH) (rw > rh ? vertical(SW, SH + 2 * vpad, vpad) : rw < rh ? horizontal() : none());
  if (W <= SW && H <= SH) (rw > rh ? vertical(W, H, vpad) : rw < rh ? horizontal() : none());
  output.AspectRatio = Aspect(W, H);
  if (chain.empty() || (W == SW && H == SH)) {
    output.FrameSize = Size(W, H);
    return chain;
  }
  return chain + Format(",scale=%d:%d", frameWidth, H);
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
