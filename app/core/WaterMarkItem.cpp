// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/WaterMarkItem.h"

#include <cmath>

#include "app/core/Rounding.h"

namespace quib {
namespace {

int Rounded(double value) { return static_cast<int>(RoundHalfEven(value)); }

}  // namespace

// Only the geometry and alpha of the kind named by Kind are copied into Location and Alpha. The
// other kind's fields stay in Values unchanged, so WmRecOf hands them back as they were.
TWmItemRec WmItemOf(const TWmRec& rec) {
  TWmItemRec item{rec, {}, 0};
  if (rec.Kind == wkPicture) {
    item.Location = QRectF(rec.ImageLeft, rec.ImageTop, rec.ImageWidth, rec.ImageHeight);
    item.Alpha = rec.ImageAlpha;
  } else {
    item.Location = QRectF(rec.Left, rec.Top, rec.Width, rec.Height);
    item.Alpha = rec.TextAlpha;
  }
  return item;
}

// Starting from Values lets every field outside the active kind's geometry and alpha pass through
// untouched. Left, top, width and height are each rounded on their own, so the right edge is never
// rounded from a sum.
TWmRec WmRecOf(const TWmItemRec& item) {
  TWmRec rec = item.Values;
  const int left = Rounded(item.Location.left());
  const int top = Rounded(item.Location.top());
  const int width = Rounded(item.Location.width());
  const int height = Rounded(item.Location.height());
  if (rec.Kind == wkPicture) {
    rec.ImageLeft = left, rec.ImageTop = top, rec.ImageWidth = width, rec.ImageHeight = height;
    rec.ImageAlpha = item.Alpha;
  } else {
    rec.Left = left, rec.Top = top, rec.Width = width, rec.Height = height;
    rec.TextAlpha = item.Alpha;
  }
  return rec;
}

std::vector<TWmRec> WmRecsOf(const std::vector<TWmItemRec>& items) {
  std::vector<TWmRec> recs;
  // Reserving once keeps the loop from reallocating, and push_back keeps the entries' order, which
  // is the drawing order.
  recs.reserve(items.size());
  for (const TWmItemRec& item : items) recs.push_back(WmRecOf(item));
  return recs;
}

TWmItemRec NewWmItem(TWmKind kind, const QSizeF& size, const QPointF& centre, int alpha,
                     std::int64_t durationUs) {
  TWmItemRec item;
  item.Values.Kind = kind;
  item.Values.BackColorOn = false;
  item.Values.StartSec = 0;
  // The end second is truncated, so a 90.7 s file (90,700,000 us) shows the mark up to second 90.
  item.Values.EndSec = static_cast<int>(WmSecondOf(durationUs));
  // The top-left corner is the centre less half the size; a 100x40 box centred at (320,240) starts
  // at (270,220).
  item.Location = QRectF(QPointF(centre.x() - size.width() / 2, centre.y() - size.height() / 2), size);
  item.Alpha = alpha;
  return item;
}

}  // namespace quib
