// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/widgets/TSelectionBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/widgets/WidgetColours.h"

namespace quib {
namespace {

// The colour of the band between the two markers.
const QColor kBand(255, 165, 0);

}  // namespace

TSelectionBar::TSelectionBar(QWidget* parent) : QWidget(parent) {
  // Both markers share one width, so the band and painting use kMarkerWidth for either.
  Bar.StartMarkerWidth = Bar.EndMarkerWidth = kMarkerWidth;
  setMinimumHeight(20);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TSelectionBar::SetDuration(std::int64_t durationUs) {
  // Bar keeps the exact duration in seconds. Seconds holds whole seconds, and the selection resets
  // to span all of them.
  Bar.DurationSec = durationUs / 1e6;
  Seconds = quib::DurationSeconds(durationUs);
  SetSelection({0, Seconds});
}

void TSelectionBar::SetSelection(const TTrimSeconds& selection) {
  // Marker x positions depend on the current width, so they are recomputed here from the selection
  // in seconds.
  Bar.BarWidth = width();
  Bar.Seconds = selection;
  Bar.StartX = Bar.XOf(selection.Start, Seconds);
  Bar.EndX = Bar.XOf(selection.End, Seconds);
  update();
}

// A resize keeps the selected seconds and moves the markers to the new width.
void TSelectionBar::resizeEvent(QResizeEvent*) { SetSelection(Bar.Seconds); }

void TSelectionBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int mid = height() / 2;
  painter.fillRect(QRect(0, mid - 3, width(), 6), isEnabled() ? kBarGroove : kBarGroove.lighter(115));
  // The band starts at the middle of the start marker and runs the distance between the two
  // markers.
  painter.fillRect(QRect(Bar.StartX + kMarkerWidth / 2, mid - 3, Bar.EndX - Bar.StartX, 6), kBand);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBarHandle);
  for (int x : {Bar.StartX, Bar.EndX}) painter.drawRoundedRect(QRectF(x, 1, kMarkerWidth, height() - 2), 2, 2);
}

void TSelectionBar::Report(TMarkerMoved moved) {
  update();
  if (moved == TMarkerMoved::Start) emit MarkerMoved(Bar.Seconds.Start);
  // When both markers move, only the end time is reported.
  if (moved == TMarkerMoved::End || moved == TMarkerMoved::Both) emit MarkerMoved(Bar.Seconds.End);
}

void TSelectionBar::mousePressEvent(QMouseEvent* event) {
  // Press and release both go through PressMarkers, while a move with the left button held goes
  // through DragMarkers.
  if (event->button() == Qt::LeftButton) Report(PressMarkers(Bar, static_cast<int>(event->position().x())));
}

void TSelectionBar::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) Report(DragMarkers(Bar, static_cast<int>(event->position().x())));
}

void TSelectionBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Report(PressMarkers(Bar, static_cast<int>(event->position().x())));
}

}  // namespace quib
