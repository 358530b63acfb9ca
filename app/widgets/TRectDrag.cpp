// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/widgets/TRectDrag.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace quib {
namespace {

// The low and high edge of one direction after the pointer moved by delta.
std::pair<double, double> DraggedSpan(double low, double high, double delta, bool holdLow, bool holdHigh,
                                      bool symmetric, double minimumSide) {
  // With neither edge of this direction held, the span stays; a left-edge drag keeps top and
  // bottom as they were.
  if (!holdLow && !holdHigh) return {low, high};
  if (symmetric) {
    const double centre = (low + high) / 2;
    // Example: low 10, high 30, the high edge held, delta 5: half becomes 10 + 5 = 15, giving 5 to
    // 35. Holding the low edge, a leftward (negative) delta widens it instead.
    const double half = std::max((high - low) / 2 + (holdHigh ? delta : -delta), minimumSide / 2);
    return {centre - half, centre + half};
  }
  // Example: low 10, high 30, delta 25, minimum 4: the low edge stops at min(35, 26) = 26.
  if (holdLow) return {std::min(low + delta, high - minimumSide), high};
  return {low, std::max(high + delta, low + minimumSide)};
}

}  // namespace

unsigned TRectDrag::EdgesAt(const QRectF& rect, const QPointF& at, double grip) {
  // The rectangle is grown by the grip on every side, so presses just outside an edge still count.
  if (!rect.adjusted(-grip, -grip, grip, grip).contains(at)) return eNone;
  unsigned edges = eNone;
  // Left is tested before right, and top before bottom, so a rectangle narrower than twice the
  // grip resolves to the left or top edge. For a rect from 0 to 100 with grip 5, a press at (3,
  // 50) gives eLeft.
  if (std::abs(at.x() - rect.left()) <= grip) edges |= eLeft;
  else if (std::abs(at.x() - rect.right()) <= grip) edges |= eRight;
  if (std::abs(at.y() - rect.top()) <= grip) edges |= eTop;
  else if (std::abs(at.y() - rect.bottom()) <= grip) edges |= eBottom;
  // Inside but away from every edge, the press moves the whole rectangle.
  return edges == eNone ? eMove : edges;
}

Qt::CursorShape TRectDrag::CursorFor(unsigned edges) {
  if (edges == eMove) return Qt::SizeAllCursor;
  // Opposite corners share a diagonal cursor; a lone side gets a horizontal or vertical one.
  if (edges == (eLeft | eTop) || edges == (eRight | eBottom)) return Qt::SizeFDiagCursor;
  if (edges == (eRight | eTop) || edges == (eLeft | eBottom)) return Qt::SizeBDiagCursor;
  if (edges & (eLeft | eRight)) return Qt::SizeHorCursor;
  if (edges & (eTop | eBottom)) return Qt::SizeVerCursor;
  return Qt::ArrowCursor;
}

std::optional<QPointF> TRectDrag::Nudge(const QKeyEvent& event) {
  // The step is in the caller's units, picture or widget pixels.
  const double step = event.modifiers() & Qt::ShiftModifier ? 10 : 1;
  switch (event.key()) {
    case Qt::Key_Left: return QPointF(-step, 0);
    case Qt::Key_Right: return QPointF(step, 0);
    case Qt::Key_Up: return QPointF(0, -step);
    case Qt::Key_Down: return QPointF(0, step);
    default: return std::nullopt;
  }
}

void TRectDrag::Begin(const QRectF& rect, const QPointF& at, unsigned edges) {
  FEdges = edges;
  FPressed = rect;
  PressedAt = at;
}

QRectF TRectDrag::Dragged(const QPointF& at, bool symmetric, double minimumSide) const {
  const QPointF delta = at - PressedAt;
  // A move translates the whole pressed rectangle. A resize handles each axis on its own, from the
  // rectangle as it was at the press.
  if (FEdges == eMove) return FPressed.translated(delta);
  const auto [left, right] = DraggedSpan(FPressed.left(), FPressed.right(), delta.x(), FEdges & eLeft,
                                         FEdges & eRight, symmetric, minimumSide);
  const auto [top, bottom] = DraggedSpan(FPressed.top(), FPressed.bottom(), delta.y(), FEdges & eTop,
                                         FEdges & eBottom, symmetric, minimumSide);
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace quib
