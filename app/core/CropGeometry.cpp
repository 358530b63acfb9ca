// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/CropGeometry.h"

#include <algorithm>
#include <string>

#include "app/core/Rounding.h"

namespace quib {
namespace {

// Scales a view margin to the video side, rounds halves to even, then truncates to an even number.
// For example, margin 3, video 1280, view 720 gives 5.33, which rounds to 5 and is stored as 4. A
// view side of 0 or less gives 0 instead of dividing by zero.
int ToVideo(int viewMargin, int videoSide, int viewSide) {
  if (viewSide <= 0) return 0;
  const int rounded = static_cast<int>(RoundHalfEven(double(viewMargin) * videoSide / viewSide));
  return rounded / 2 * 2;
}

// Exclusive right and bottom edges keep the arithmetic free of the -1s of QRect.
int RightOf(const QRect& r) { return r.x() + r.width(); }
int BottomOf(const QRect& r) { return r.y() + r.height(); }

}  // namespace

// The four values follow the struct's order: Up, Down, Left, Right.
TCropMargins ViewMargins(const QRect& rect, const QRect& view) {
  return {std::max(0, rect.y() - view.y()), std::max(0, BottomOf(view) - BottomOf(rect)),
          std::max(0, rect.x() - view.x()), std::max(0, RightOf(view) - RightOf(rect))};
}

// Inverse of ViewMargins for a rectangle inside the view. Margins that add up to more than a side
// give a width or height of 0 or less.
QRect RectOfMargins(const QRect& view, const TCropMargins& m) {
  return QRect(view.x() + m.Left, view.y() + m.Up, view.width() - m.Left - m.Right,
               view.height() - m.Up - m.Down);
}

TCropMargins VideoMargins(const TCropMargins& v, const QSize& video, const QSize& view) {
  return {ToVideo(v.Up, video.height(), view.height()), ToVideo(v.Down, video.height(), view.height()),
          ToVideo(v.Left, video.width(), view.width()), ToVideo(v.Right, video.width(), view.width())};
}

QRect KeepMovedInside(const QRect& rect, const QRect& view) {
  QRect r = rect;
  // Shrinking to the view first means that, after the later shift, the left or top edge is never
  // pushed back outside.
  r.setSize(rect.size().boundedTo(view.size()));
  if (r.x() < view.x()) r.moveLeft(view.x());
  // For example, in a view 100 wide, a rectangle at x 95 and 20 wide ends at 115, so it moves to x
  // 80.
  if (RightOf(r) > RightOf(view)) r.moveLeft(RightOf(view) - r.width());
  if (r.y() < view.y()) r.moveTop(view.y());
  if (BottomOf(r) > BottomOf(view)) r.moveTop(BottomOf(view) - r.height());
  return r;
}

QRect KeepResizedInside(const QRect& rect, const QRect& pressed, const QRect& view) {
  // The rectangle is first clipped to the view.
  int left = std::max(rect.x(), view.x());
  int top = std::max(rect.y(), view.y());
  int right = std::min(RightOf(rect), RightOf(view));
  int bottom = std::min(BottomOf(rect), BottomOf(view));
  // The edge that was dragged gives way; the one held since the press stays.
  if (right - left < kMinCropSide) {
    // A left edge that differs from the press is the one being dragged. For example, with the left
    // edge held at 50 and the right edge dragged to 55, the right edge becomes 60.
    if (left != pressed.x()) left = right - kMinCropSide;
    else right = left + kMinCropSide;
  }
  if (bottom - top < kMinCropSide) {
    if (top != pressed.y()) top = bottom - kMinCropSide;
    else bottom = top + kMinCropSide;
  }
  return KeepMovedInside(QRect(left, top, right - left, bottom - top), view);
}

std::optional<int> AcceptedMargin(int side, int previous, int value) {
  // A larger margin shrinks the rectangle, so at the minimum side only a smaller margin is
  // accepted.
  if (side <= kMinCropSide && value >= previous) return std::nullopt;
  return std::max(0, value);
}

int ZoomSelectorIndex(const std::string& zoomMode) {
  if (zoomMode == "lbox") return 1;
  // Any text other than these three, for example "full" or unknown text, selects entry 0.
  if (zoomMode == "orig" || zoomMode == "cent") return -1;
  return 0;
}

std::string ZoomModeAfterCrop(int selectorIndex, const std::string& stored) {
  if (selectorIndex == 0) return "full";
  if (selectorIndex == 1) return "lbox";
  // Entries other than 0 and 1 keep the stored text, so "orig" and "cent" survive the editor
  // unchanged.
  return stored;
}

}  // namespace quib
