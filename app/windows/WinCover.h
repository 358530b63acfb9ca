// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The splash window: the cover picture without a border, centred on the
// screen; it closes on the first tick of its 2-second timer at which the
// main window shows.

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quib {

class TfrmCover : public QWidget {
  Q_OBJECT
public:
  // picture: the cover file; a missing one leaves the window empty at 399 x 239.
  TfrmCover(const QString& picture, QWidget* mainWindow);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QPixmap Picture;
  QPointer<QWidget> MainWindow;
  QTimer Timer;
};

}  // namespace quib
