// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A watermark while the editor holds it: the stored values plus the layer's
// geometry and opacity, which are the master copy of both until OK writes
// them back rounded to whole pixels.

#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <vector>

#include "app/core/WaterMark.h"

namespace quib {

struct TWmItemRec {
  TWmRec Values;    // Text is the list entry's text, ImageFile the picture's path
  QRectF Location;  // source-frame pixels
  int Alpha = 0;    // the layer's master alpha
};

// The editor's entry of a stored watermark.
TWmItemRec WmItemOf(const TWmRec& rec);

// The stored watermark of an entry; geometry rounded to whole pixels.
TWmRec WmRecOf(const TWmItemRec& item);

// The stored list of the editor's entries, in drawing order.
std::vector<TWmRec> WmRecsOf(const std::vector<TWmItemRec>& items);

// A new entry of the given size centred on centre, shown from second 0 to
// the file's last whole second. Text entries start with a transparent box.
TWmItemRec NewWmItem(TWmKind kind, const QSizeF& size, const QPointF& centre, int alpha,
                     std::int64_t durationUs);

// The whole second a frame time falls in (truncated towards zero), and
// whether a watermark is drawn in it.
inline std::int64_t WmSecondOf(std::int64_t ptsUs) { return ptsUs / 1000000; }
inline bool WmShownIn(const TWmRec& mark, std::int64_t second) {
  return mark.StartSec <= second && second <= mark.EndSec;
}

}  // namespace quib
