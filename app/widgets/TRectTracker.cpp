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
  FRect = KeepMovedInside(FRect, FBounds);
  update();
}

void TRectTracker::SetRect(const QRect& rect) {
  FRect = rect;
  update();
}

void TRectTracker::paintEvent(QPaintEvent*) {
  if (FRect.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(FRect.adjusted(0, 0, -1, -1));
  painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
  painter.drawRect(FRect.adjusted(0, 0, -1, -1));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  const QSize handle(6, 6);
  for (const QPoint& corner : {FRect.topLeft(), FRect.topRight(), FRect.bottomLeft(), FRect.bottomRight()})
    painter.drawRect(QRect(corner - QPoint(3, 3), handle));
}

unsigned TRectTracker::EdgesAt(const QPoint& at) const {
  if (!FRect.adjusted(-kGrip, -kGrip, kGrip, kGrip).contains(at)) return eNone;
  unsigned edges = eNone;
  if (std::abs(at.x() - FRect.left()) <= kGrip) edges |= eLeft;
  else if (std::abs(at.x() - (FRect.x() + FRect.width())) <= kGrip) edges |= eRight;
  if (std::abs(at.y() - FRect.top()) <= kGrip) edges |= eTop;
  else if (std::abs(at.y() - (FRect.y() + FRect.height())) <= kGrip) edges |= eBottom;
  return edges == eNone ? eMove : edges;
}

void TRectTracker::ShowCursorFor(unsigned edges) {
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (edges == eMove) shape = Qt::SizeAllCursor;
  else if (edges == (eLeft | eTop) || edges == (eRight | eBottom)) shape = Qt::SizeFDiagCursor;
  else if (edges == (eRight | eTop) || edges == (eLeft | eBottom)) shape = Qt::SizeBDiagCursor;
  else if (edges & (eLeft | eRight)) shape = Qt::SizeHorCursor;
  else if (edges & (eTop | eBottom)) shape = Qt::SizeVerCursor;
  setCursor(shape);
}

void TRectTracker::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  DragEdges = EdgesAt(event->position().toPoint());
  Pressed = FRect;
  PressedAt = event->position().toPoint();
}

QRect TRectTracker::Dragged(const QPoint& at) const {
  const QPoint delta = at - PressedAt;
  if (DragEdges == eMove) return KeepMovedInside(Pressed.translated(delta), FBounds);
  int left = Pressed.x(), top = Pressed.y();
  int right = Pressed.x() + Pressed.width(), bottom = Pressed.y() + Pressed.height();
  if (DragEdges & eLeft) left += delta.x();
  if (DragEdges & eRight) right += delta.x();
  if (DragEdges & eTop) top += delta.y();
  if (DragEdges & eBottom) bottom += delta.y();
  return KeepResizedInside(QRect(left, top, right - left, bottom - top), Pressed, FBounds);
}

void TRectTracker::mouseMoveEvent(QMouseEvent* event) {
  if (DragEdges == eNone || !(event->buttons() & Qt::LeftButton)) {
    ShowCursorFor(EdgesAt(event->position().toPoint()));
    return;
  }
  Apply(Dragged(event->position().toPoint()));
}

void TRectTracker::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) DragEdges = eNone;
}

void TRectTracker::keyPressEvent(QKeyEvent* event) {
  const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
  QPoint delta;
  switch (event->key()) {
    case Qt::Key_Left: delta = {-step, 0}; break;
    case Qt::Key_Right: delta = {step, 0}; break;
    case Qt::Key_Up: delta = {0, -step}; break;
    case Qt::Key_Down: delta = {0, step}; break;
    default: QWidget::keyPressEvent(event); return;
  }
  Apply(KeepMovedInside(FRect.translated(delta), FBounds));
}

void TRectTracker::Apply(const QRect& rect) {
  if (rect == FRect) return;
  FRect = rect;
  update();
  emit Changed();
}

}  // namespace quib
