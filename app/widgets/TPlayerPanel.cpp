// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/widgets/TPlayerPanel.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPainter>

namespace quib {

TPlayerPanel::TPlayerPanel(QWidget* parent) : QWidget(parent) {
  // A native window gives the panel its own window id for the player. Opaque painting tells Qt
  // that paintEvent covers every pixel.
  setAttribute(Qt::WA_NativeWindow);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

unsigned long TPlayerPanel::HostWindow() {
  // "xcb" is Qt's X11 platform. Calling winId creates the native window if it does not exist yet.
  return QGuiApplication::platformName() == "xcb" ? static_cast<unsigned long>(winId()) : 0;
}

QSize TPlayerPanel::DeviceSize() const { return size() * devicePixelRatio(); }

void TPlayerPanel::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), Qt::black);
  // Queued, Painted is delivered only after this paint finishes, so the player draws over the
  // black fill.
  QMetaObject::invokeMethod(this, [this] { emit Painted(DeviceSize()); }, Qt::QueuedConnection);
}

}  // namespace quib
