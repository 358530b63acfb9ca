// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A rubber-band rectangle over a picture: dragged inside it moves, dragged
// at an edge or corner it resizes. It stays inside its bounds and keeps at
// least 10 pixels a side. Arrow keys move it by one pixel, ten with Shift.
// Coordinates are the widget's own; the widget is laid over the picture.

#include <QRect>
#include <QWidget>

#include "app/widgets/TRectDrag.h"

namespace quib {

class TRectTracker : public QWidget {
  Q_OBJECT
public:
  explicit TRectTracker(QWidget* parent = nullptr);

  // The area the rectangle may cover; the rectangle is put back inside it.
  void SetBounds(const QRect& bounds);
  QRect Bounds() const { return FBounds; }
  // Taken as given (the caller keeps it inside the bounds); emits nothing.
  void SetRect(const QRect& rect);
  QRect Rect() const { return FRect; }

  // Pixels from an edge within which a press resizes.
  static constexpr int kGrip = 5;

signals:
  // After every change made with the mouse or the keys.
  void Changed();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  QRect Dragged(const QPoint& at) const;
  void Apply(const QRect& rect);

  QRect FBounds;
  QRect FRect;
  TRectDrag Drag;
};

}  // namespace quib
