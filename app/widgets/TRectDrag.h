// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Dragging a rectangle with the mouse, shared by the crop rectangle and the
// watermark layers: a press inside it moves it, a press within the grip of
// an edge or a corner resizes it there. Arrow keys nudge it. Works in any
// coordinates the caller chooses (widget or picture pixels).

#include <QPointF>
#include <QRectF>

#include <optional>

class QKeyEvent;

namespace quib {

class TRectDrag {
public:
  enum TEdge : unsigned { eNone = 0, eLeft = 1, eTop = 2, eRight = 4, eBottom = 8, eMove = 16 };

  // The edges a press at `at` takes hold of: eNone outside the rectangle and
  // its grip, eMove inside away from the edges.
  static unsigned EdgesAt(const QRectF& rect, const QPointF& at, double grip);
  static Qt::CursorShape CursorFor(unsigned edges);
  // One pixel, ten with Shift, in the direction of an arrow key; nothing for other keys.
  static std::optional<QPointF> Nudge(const QKeyEvent& event);

  void Begin(const QRectF& rect, const QPointF& at, unsigned edges);
  void End() { FEdges = eNone; }
  bool Active() const { return FEdges != eNone; }
  bool Moving() const { return FEdges == eMove; }
  QRectF Pressed() const { return FPressed; }

  // The rectangle as the pointer at `at` drags it: moved, or its held edges
  // moved with the pointer. Symmetric: each held edge's opposite moves the
  // other way, so the centre stays, and each side keeps at least half of
  // minimumSide from it. Otherwise a held edge stops minimumSide short of its opposite.
  QRectF Dragged(const QPointF& at, bool symmetric = false, double minimumSide = 0) const;

private:
  unsigned FEdges = eNone;
  QRectF FPressed;
  QPointF PressedAt;
};

}  // namespace quib
