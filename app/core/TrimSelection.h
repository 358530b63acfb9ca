// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The trim editor's rules: which seconds a stored item selects, how the
// selection is stored back, the markers of the selection bar and the
// whole-file text of Default.

#include <cstdint>
#include <string>

#include "app/core/ConversionItem.h"

namespace quib {

struct TTrimSeconds {
  std::int64_t Start = 0;
  std::int64_t End = 0;
  friend bool operator==(const TTrimSeconds&, const TTrimSeconds&) = default;
};

// The selection an item opens with in a file of durationSeconds whole seconds.
TTrimSeconds TrimSecondsOf(const TlvFilesRecord& item, std::int64_t durationSeconds);

// What OK writes: the item's two fields and the row's "Trimmed Length" cell.
struct TTrimStore {
  std::int64_t TrimStart = 0;   // microseconds
  std::int64_t TrimLength = 0;  // microseconds; 0: to the end
  std::int64_t LengthSeconds = 0;
  bool ShowLength = true;  // false: the cell keeps its text
  friend bool operator==(const TTrimStore&, const TTrimStore&) = default;
};

// A selection that is not start < end <= duration with start >= 0 selects
// the whole file, from its beginning: the cell then shows the whole length
// and the conversion really covers it.
TTrimStore TrimStoreOf(const TTrimSeconds& selection, std::int64_t durationSeconds);

// Whole seconds of a duration in microseconds, to the nearest second.
std::int64_t DurationSeconds(std::int64_t durationUs);

// The end text of Default: "hh:mm:ss.mmm" of the exact duration.
std::string TrimDurationText(std::int64_t durationUs);

// The selection bar's markers in pixels, and the seconds they stand for.
struct TTrimMarkers {
  int BarWidth = 0;
  int StartMarkerWidth = 0;  // wL
  int EndMarkerWidth = 0;    // wR
  double DurationSec = 0;    // the exact duration in seconds
  int StartX = 0;
  int EndX = 0;
  TTrimSeconds Seconds;

  // The usable width: the bar's width less the end marker's.
  int Usable() const { return BarWidth - EndMarkerWidth; }
  // Marker x of a second on a bar of durationSeconds.
  int XOf(std::int64_t second, std::int64_t durationSeconds) const;
};

enum class TMarkerMoved { None, Start, End, Both };

// A press at x: the nearer marker moves there (a press within half a marker
// of the left end puts the start at 0). Drag uses wider limits and moves
// nothing while fewer than 2 seconds are selected.
TMarkerMoved PressMarkers(TTrimMarkers& bar, int x);
TMarkerMoved DragMarkers(TTrimMarkers& bar, int x);

}  // namespace quib
