// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A left-button drag delivered straight to a widget, as the pointer would.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace quib::test {

// Press and release name the left button as the one that changed, while moves name none. The
// caller states which buttons are held. sendEvent delivers the event at once, bypassing the event
// queue.
inline void SendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons held,
                      Qt::KeyboardModifiers keys = Qt::NoModifier) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, keys);
  QCoreApplication::sendEvent(&widget, &event);
}

// Only one move is sent, so the widget sees the pointer jump straight to the target. The release
// reports no buttons held.
inline void Drag(QWidget& widget, QPointF from, QPointF to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, keys);
  SendMouse(widget, QEvent::MouseMove, to, Qt::LeftButton, keys);
  SendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton, keys);
}

}  // namespace quib::test
