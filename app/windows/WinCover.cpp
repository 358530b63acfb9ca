// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/WinCover.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace quib {

TfrmCover::TfrmCover(const QString& picture, QWidget* mainWindow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), Picture(picture), MainWindow(mainWindow) {
  // The window deletes itself when it closes, so a caller must not keep or delete the pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(Picture.isNull() ? QSize(399, 239) : Picture.size());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  Timer.setInterval(2000);
  connect(&Timer, &QTimer::timeout, this, [this] {
    // The QPointer becomes null once the main window is destroyed, which also closes the cover.
    if (!MainWindow || MainWindow->isVisible()) close();
  });
  Timer.start();
}

void TfrmCover::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!Picture.isNull()) painter.drawPixmap(0, 0, Picture);
}

}  // namespace quib
