// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The black panel a player draws into: a native window of its own, whose X11
// id the player takes. A player drawing from its own thread learns nothing of
// the panel's resizes and exposures, so after each paint of the panel (which
// a resize or an exposure brings) Painted tells it the size to fit its
// picture to and draw again.

#include <QSize>
#include <QWidget>

namespace quib {

class TPlayerPanel : public QWidget {
  Q_OBJECT
public:
  explicit TPlayerPanel(QWidget* parent = nullptr);
  // The window id the player draws into; 0 (a window of the player's own)
  // on platforms without X11 windows.
  unsigned long HostWindow();
  // The size in device pixels, as the player draws.
  QSize DeviceSize() const;

signals:
  // Queued after the paint, so the player draws over the black it left.
  void Painted(QSize deviceSize);

protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quib
