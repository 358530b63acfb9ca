// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/widgets/TTrackBar2.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/widgets/WidgetColours.h"

namespace quib {

TTrackBar2::TTrackBar2(QWidget* parent) : QWidget(parent) {
  // A fixed vertical policy and at least 14 px, which the thumb height in paintEvent relies on.
  setMinimumHeight(14);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TTrackBar2::SetRange(int minimum, int maximum) {
  FMin = minimum;
  // A maximum below the minimum collapses the range to one value. Both positions are clamped
  // directly, so no Changed is emitted for this.
  FMax = std::max(minimum, maximum);
  FPositionL = std::clamp(FPositionL, FMin, FMax);
  FPositionR = std::clamp(FPositionR, FMin, FMax);
  update();
}

void TTrackBar2::SetPositionL(int position) {
  // With one thumb the right position is ignored and the left one is bounded only by the range.
  MoveThumb(FPositionL, std::clamp(position, FMin, FOneThumb ? FMax : FPositionR));
}

void TTrackBar2::SetPositionR(int position) { MoveThumb(FPositionR, std::clamp(position, FPositionL, FMax)); }

void TTrackBar2::MoveThumb(int& thumb, int position) {
  // An unchanged position neither redraws nor emits Changed, so a drag over the same value stays
  // quiet.
  if (position == thumb) return;
  thumb = position;
  update();
  emit Changed();
}

void TTrackBar2::SetOneThumb(bool one) {
  FOneThumb = one;
  update();
}

int TTrackBar2::PositionAt(int x) const {
  // The span is width minus lround(5.5) = 6. For width 206 the span is 200; x = 100 gives a share
  // of 0.5, and over 0..128 that is position 64, truncated toward the minimum.
  const int span = width() - static_cast<int>(std::lround(kThumbWidth / 2.0));
  if (span <= 0) return FMin;
  const double share = std::clamp(static_cast<double>(x) / span, 0.0, 1.0);
  return FMin + static_cast<int>(share * (FMax - FMin));
}

int TTrackBar2::XOf(int position) const {
  if (FMax == FMin) return 0;
  // Returns the thumb's left edge: for width 211 and range 0..100, position 50 gives 50 * 200 /
  // 100 = 100. The 64-bit product keeps wide ranges from overflowing.
  const int span = width() - kThumbWidth;
  return static_cast<int>(static_cast<std::int64_t>(position - FMin) * span / (FMax - FMin));
}

void TTrackBar2::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int mid = height() / 2;
  // The groove is inset by half a thumb on each side, so it runs between the centres of the thumbs
  // at both ends.
  const QRectF groove(kThumbWidth / 2.0, mid - 2, width() - kThumbWidth, 4);
  painter.setPen(Qt::NoPen);
  painter.setBrush(isEnabled() ? kBarGroove : kBarGroove.lighter(115));
  painter.drawRoundedRect(groove, 2, 2);
  const int left = XOf(FPositionL);
  const int right = FOneThumb ? left : XOf(FPositionR);
  // With one thumb the filled part runs from the start to the thumb; with two it runs between the
  // thumbs.
  const int filledFrom = FOneThumb ? 0 : left;
  painter.setBrush(isEnabled() ? kHighlight : kBarGroove);
  painter.drawRoundedRect(QRectF(filledFrom + kThumbWidth / 2.0, mid - 2, right - filledFrom, 4), 2, 2);
  painter.setBrush(isEnabled() ? kBarHandle : kBarGroove.darker(120));
  // Thumbs are at most 14 px tall and 2 px shorter than the widget.
  const int thumbHeight = std::min(height() - 2, 14);
  painter.drawRoundedRect(QRectF(left, mid - thumbHeight / 2.0, kThumbWidth, thumbHeight), 3, 3);
  if (!FOneThumb) painter.drawRoundedRect(QRectF(right, mid - thumbHeight / 2.0, kThumbWidth, thumbHeight), 3, 3);
}

void TTrackBar2::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int x = static_cast<int>(event->position().x());
  // Picks the thumb whose left edge is nearer the pointer; a tie goes to the left thumb.
  DraggingRight = !FOneThumb && std::abs(x - XOf(FPositionR)) < std::abs(x - XOf(FPositionL));
  Dragging = true;
  emit ThumbPressed();
  // A press alone already moves the chosen thumb under the pointer, after ThumbPressed has been
  // emitted.
  MoveDragged(x);
}

void TTrackBar2::mouseMoveEvent(QMouseEvent* event) {
  if (Dragging && (event->buttons() & Qt::LeftButton)) MoveDragged(static_cast<int>(event->position().x()));
}

void TTrackBar2::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !Dragging) return;
  Dragging = false;
  emit ThumbReleased();
}

void TTrackBar2::MoveDragged(int x) {
  // The positions go through the setters, so a dragged right thumb stops at the left one and the
  // left one stops at the right one.
  if (DraggingRight)
    SetPositionR(PositionAt(x));
  else
    SetPositionL(PositionAt(x));
}

}  // namespace quib
