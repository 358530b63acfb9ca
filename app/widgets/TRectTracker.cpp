// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/widgets/TRectTracker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/core/CropGeometry.h"

namespace quib {

TRectTracker::TRectTracker(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_TranslucentBackground);
}

void TRectTracker::SetBounds(const QRect& bounds) {
  FBounds = bounds;
  // A rectangle left outside the new bounds is moved back in, and its size is kept.
  FRect = KeepMovedInside(FRect, FBounds);
  update();
}

void TRectTracker::SetRect(const QRect& rect) {
  FRect = rect;
  update();
}

void TRectTracker::paintEvent(QPaintEvent*) {
  // An empty rectangle draws nothing, not even handles.
  if (FRect.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(QPen(Qt::white, 1));
  // Solid white under black dashes keeps the frame visible on both light and dark pictures. The -1
  // keeps the right and bottom lines inside the rectangle.
  painter.drawRect(FRect.adjusted(0, 0, -1, -1));
  painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
  painter.drawRect(FRect.adjusted(0, 0, -1, -1));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  const QSize handle(6, 6);
  // Each 6-by-6 handle is centred on its corner.
  for (const QPoint& corner : {FRect.topLeft(), FRect.topRight(), FRect.bottomLeft(), FRect.bottomRight()})
    painter.drawRect(QRect(corner - QPoint(3, 3), handle));
}

void TRectTracker::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  // A press outside the rectangle and its grip gives eNone, so the drag stays inactive and moves
  // do nothing.
  Drag.Begin(FRect, at, TRectDrag::EdgesAt(FRect, at, kGrip));
}

QRect TRectTracker::Dragged(const QPoint& at) const {
  const QRect dragged = Drag.Dragged(at).toRect();
  const QRect pressed = Drag.Pressed().toRect();
  // The result is rounded to whole pixels. A move is pushed back inside the bounds; a resize is
  // clamped together with the rectangle as pressed.
  return Drag.Moving() ? KeepMovedInside(dragged, FBounds) : KeepResizedInside(dragged, pressed, FBounds);
}

void TRectTracker::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (!Drag.Active() || !(event->buttons() & Qt::LeftButton)) {
    setCursor(TRectDrag::CursorFor(TRectDrag::EdgesAt(FRect, at, kGrip)));
    return;
  }
  Apply(Dragged(at));
}

void TRectTracker::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Drag.End();
}

void TRectTracker::keyPressEvent(QKeyEvent* event) {
  const std::optional<QPointF> step = TRectDrag::Nudge(*event);
  if (!step) return QWidget::keyPressEvent(event);
  // A nudge is clamped like a move, so pressing against the bounds leaves the rectangle in place.
  Apply(KeepMovedInside(FRect.translated(step->toPoint()), FBounds));
}

void TRectTracker::Apply(const QRect& rect) {
  // Unchanged rectangles emit no Changed, so a clamped drag does not repeat the signal.
  if (rect == FRect) return;
  FRect = rect;
  update();
  emit Changed();
}

}  // namespace quib
