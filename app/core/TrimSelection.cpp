// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/TrimSelection.h"

#include <cmath>
#include <cstdio>

#include "app/core/Rounding.h"

namespace quib {
namespace {

constexpr std::int64_t kMicroseconds = 1000000;

// Half of a marker's width in pixels, rounded with RoundHalfEven; a marker is placed this far left
// of the pressed x.
int Half(int width) { return static_cast<int>(RoundHalfEven(width / 2.0)); }

// A selection is used only when it starts at 0 or later, ends after its start and ends no later
// than the duration; otherwise TrimStoreOf stores the whole file.
bool ValidSelection(const TTrimSeconds& s, std::int64_t durationSeconds) {
  return s.Start >= 0 && s.End > 0 && s.Start < s.End && s.End <= durationSeconds;
}

// The start marker moves only for x at or left of the midpoint between the markers and within
// 1..limit. A press less than half a marker width from the left edge puts it at 0. Otherwise its
// second is its left x as a share of BarWidth, truncated.
bool MoveStart(TTrimMarkers& bar, int x, int limit) {
  const double mid = bar.StartX + (bar.EndX - bar.StartX) / 2.0;
  if (x > mid || x <= 0 || x > limit) return false;
  if (x < Half(bar.StartMarkerWidth)) {
    bar.StartX = 0;
    bar.Seconds.Start = 0;
  } else {
    bar.StartX = x - Half(bar.StartMarkerWidth);
    bar.Seconds.Start = static_cast<std::int64_t>(std::trunc(double(bar.StartX) / bar.BarWidth * bar.DurationSec));
  }
  return true;
}

bool MoveEnd(TTrimMarkers& bar, int x, int limit) {
  const double mid = bar.StartX + (bar.EndX - bar.StartX) / 2.0;
  // The midpoint is worked out again after MoveStart may have moved StartX, so a press close to
  // both markers can move both. The second is EndX as a share of Usable(), truncated.
  if (x <= mid || x > limit || bar.Usable() <= 0) return false;
  bar.EndX = x - Half(bar.EndMarkerWidth);
  bar.Seconds.End = static_cast<std::int64_t>(std::trunc(double(bar.EndX) / bar.Usable() * bar.DurationSec));
  return true;
}

TMarkerMoved Moved(bool start, bool end) {
  if (start && end) return TMarkerMoved::Both;
  if (start) return TMarkerMoved::Start;
  return end ? TMarkerMoved::End : TMarkerMoved::None;
}

}  // namespace

// Microseconds are truncated to whole seconds. A negative start leaves Start at its default, and a
// length of 0 or less runs to the duration: start 1500000 with length 3000000 gives 1 and 4.
TTrimSeconds TrimSecondsOf(const TlvFilesRecord& item, std::int64_t durationSeconds) {
  TTrimSeconds s;
  if (item.TrimStart >= 0) s.Start = item.TrimStart / kMicroseconds;
  s.End = item.TrimLength <= 0 ? durationSeconds : (item.TrimStart + item.TrimLength) / kMicroseconds;
  return s;
}

// A valid selection of 10..40 in a 60 s file stores start 10000000 and length 30000000. A
// selection as long as the file stores no TrimLength, and an invalid one stores only the full
// length.
TTrimStore TrimStoreOf(const TTrimSeconds& selection, std::int64_t durationSeconds) {
  TTrimStore store;
  if (!ValidSelection(selection, durationSeconds)) {
    store.LengthSeconds = durationSeconds;
    store.ShowLength = durationSeconds > 0;
    return store;
  }
  store.LengthSeconds = selection.End - selection.Start;
  store.TrimStart = selection.Start * kMicroseconds;
  if (store.LengthSeconds < durationSeconds) store.TrimLength = store.LengthSeconds * kMicroseconds;
  return store;
}

std::int64_t DurationSeconds(std::int64_t durationUs) {
  return static_cast<std::int64_t>(RoundHalfEven(double(durationUs) / kMicroseconds));
}

// The result is truncated to zero-padded fields: 3723456789 gives "01:02:03.456".
std::string TrimDurationText(std::int64_t durationUs) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d.%.3d", int(durationUs / 3600000000LL),
                int(durationUs / 60000000LL % 60), int(durationUs / kMicroseconds % 60),
                int(durationUs % kMicroseconds * 1000 / kMicroseconds));
  return text;
}

// Second 30 of 60 on a Usable of 200 gives x 100; a zero or negative duration gives 0.
int TTrimMarkers::XOf(std::int64_t second, std::int64_t durationSeconds) const {
  if (durationSeconds <= 0) return 0;
  return static_cast<int>(RoundHalfEven(double(second) / durationSeconds * Usable()));
}

TMarkerMoved PressMarkers(TTrimMarkers& bar, int x) {
  const bool start = MoveStart(bar, x, bar.Usable());
  return Moved(start, MoveEnd(bar, x, bar.Usable()));
}

TMarkerMoved DragMarkers(TTrimMarkers& bar, int x) {
  // A drag is refused while the selection is shorter than two seconds. The limits reach half a
  // marker width past Usable, so the drag can take a marker's centre to the bar's end.
  if (bar.Seconds.End - bar.Seconds.Start < 2) return TMarkerMoved::None;
  const bool start = MoveStart(bar, x, bar.Usable() + Half(bar.StartMarkerWidth));
  return Moved(start, MoveEnd(bar, x, bar.Usable() + Half(bar.EndMarkerWidth)));
}

}  // namespace quib
