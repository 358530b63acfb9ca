// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The crop editor's geometry: the rectangle over the fitted picture (the
// view), its margins in view pixels and in video pixels, and the rules that
// keep it inside the view and no smaller than 10 pixels.

#include <QRect>
#include <QSize>

#include <optional>
#include <string>

namespace quib {

// The smallest width or height the rectangle keeps.
inline constexpr int kMinCropSide = 10;

struct TCropMargins {
  int Up = 0;
  int Down = 0;
  int Left = 0;
  int Right = 0;
  friend bool operator==(const TCropMargins&, const TCropMargins&) = default;
};

// Margins of the rectangle inside the view; a rectangle beyond the view
// gives 0, not a negative margin.
TCropMargins ViewMargins(const QRect& rect, const QRect& view);

// The rectangle the margins leave of the view.
QRect RectOfMargins(const QRect& view, const TCropMargins& margins);

// View margins scaled to the video, rounded halves to even and made even.
TCropMargins VideoMargins(const TCropMargins& viewMargins, const QSize& video, const QSize& view);

// A moved rectangle back inside the view, its size kept.
QRect KeepMovedInside(const QRect& rect, const QRect& view);

// A resized rectangle: an edge beyond the view goes onto the view's edge,
// the opposite edge stays where it was when the drag began (pressed), and
// neither side gets below kMinCropSide.
QRect KeepResizedInside(const QRect& rect, const QRect& pressed, const QRect& view);

// A spin edit's new margin: nullopt when the rectangle's side is already at
// most kMinCropSide and the margin would not shrink (keep the previous
// value), else the value with negatives made 0.
std::optional<int> AcceptedMargin(int side, int previous, int value);

// The zoom selector's item for a stored zoom text (-1: none selected), and
// the text OK stores for an item of the selector.
int ZoomSelectorIndex(const std::string& zoomMode);
std::string ZoomModeAfterCrop(int selectorIndex, const std::string& stored);

}  // namespace quib
