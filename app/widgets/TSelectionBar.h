// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The trim editor's selection bar: a start and an end marker over a file's
// whole seconds with the chosen band between them. A press moves the nearer
// marker, dragging follows the pointer, the release settles it.

#include <QWidget>

#include <cstdint>

#include "app/core/TrimSelection.h"

namespace quib {

class TSelectionBar : public QWidget {
  Q_OBJECT
public:
  explicit TSelectionBar(QWidget* parent = nullptr);

  // The exact duration; the selection becomes the whole file.
  void SetDuration(std::int64_t durationUs);
  std::int64_t DurationSeconds() const { return Seconds; }
  // Markers at the seconds, as stored.
  void SetSelection(const TTrimSeconds& selection);
  TTrimSeconds Selection() const { return Bar.Seconds; }
  int StartX() const { return Bar.StartX; }
  int EndX() const { return Bar.EndX; }

  static constexpr int kMarkerWidth = 10;
  QSize sizeHint() const override { return {838, 20}; }

signals:
  // A marker moved with the mouse; second is where it now stands.
  void MarkerMoved(std::int64_t second);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void Report(TMarkerMoved moved);

  TTrimMarkers Bar;  // marker widths set by the constructor
  std::int64_t Seconds = 0;
};

}  // namespace quib
