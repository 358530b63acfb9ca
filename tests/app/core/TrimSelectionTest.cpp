// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "app/core/TrimSelection.h"

namespace quib {
namespace {

// Each row pairs a selection in seconds and a duration of 100 s with the expected store. Its first
// two numbers are microseconds, so 10 s is 10000000 and the 10..40 row stores a 30 s length. A
// selection covering the whole file stores 0 and 0. A reversed, negative or overlong selection is
// expected to fall back to that same whole-file store. A zero duration gives the false flag.
TEST(TrimSelection, StoresWhatWillBeConverted) {
  const struct {
    TTrimSeconds Selection;
    std::int64_t Duration;
    TTrimStore Store;
  } kRows[] = {
      {{10, 40}, 100, {10000000, 30000000, 30, true}},
      {{0, 100}, 100, {0, 0, 100, true}},
      {{50, 100}, 100, {50000000, 50000000, 50, true}},
      // Not a selection: the whole file, from its beginning, as the cell says.
      {{50, 20}, 100, {0, 0, 100, true}},
      {{-1, 20}, 100, {0, 0, 100, true}},
      {{10, 101}, 100, {0, 0, 100, true}},
      {{0, 0}, 0, {0, 0, 0, false}},
  };
  // Streaming start..end onto the failure names the row that broke.
  for (const auto& row : kRows)
    EXPECT_EQ(TrimStoreOf(row.Selection, row.Duration), row.Store) << row.Selection.Start << ".." << row.Selection.End;
}

// A start of 5000000 µs opens as second 5. With no length set, the end is the duration passed in
// (91). Adding a 30 s length makes the end 5 + 30 = 35. DurationSeconds rounds to the nearest
// second: 90.6 s gives 91 and 90.4 s gives 90.
TEST(TrimSelection, ItemOpensWithItsSeconds) {
  TlvFilesRecord item;
  item.TrimStart = 5000000;
  EXPECT_EQ(TrimSecondsOf(item, 91), (TTrimSeconds{5, 91}));
  item.TrimLength = 30000000;
  EXPECT_EQ(TrimSecondsOf(item, 91), (TTrimSeconds{5, 35}));
  EXPECT_EQ(DurationSeconds(90600000), 91);
  EXPECT_EQ(DurationSeconds(90400000), 90);
}

TEST(TrimSelection, DefaultShowsExactDuration) {
  // 3723500000 µs is 3723.5 s, which is 1 h, 2 min and 3.5 s.
  EXPECT_EQ(TrimDurationText(3723500000LL), "01:02:03.500");
  EXPECT_EQ(TrimDurationText(0), "00:00:00.000");
}

// A bar 838 pixels wide with 10-pixel markers over a 100 s file. The marker positions are taken
// from XOf, so they follow whatever mapping the bar itself uses.
TTrimMarkers Bar(std::int64_t start, std::int64_t end) {
  TTrimMarkers bar;
  bar.BarWidth = 838;
  bar.StartMarkerWidth = bar.EndMarkerWidth = 10;
  bar.DurationSec = 100.0;
  bar.Seconds = {start, end};
  bar.StartX = bar.XOf(start, 100);
  bar.EndX = bar.XOf(end, 100);
  return bar;
}

TEST(TrimSelection, PressMovesTheNearerMarker) {
  const struct {
    int X;
    TMarkerMoved Moved;
    TTrimSeconds Seconds;
  } kRows[] = {
      {4, TMarkerMoved::Start, {0, 100}},    // within half a marker of the left end
      {0, TMarkerMoved::None, {10, 100}},    // the very left end is not on the bar
      {105, TMarkerMoved::Start, {11, 100}}, // trunc(100 / 838 * 100)
      {700, TMarkerMoved::End, {10, 83}},    // trunc(695 / 828 * 100)
      {829, TMarkerMoved::None, {10, 100}},  // beyond the usable width
  };
  for (const auto& row : kRows) {
    // A fresh bar per row, with markers at 10 and 100 s, so one press's move never carries into
    // the next row.
    TTrimMarkers bar = Bar(10, 100);
    EXPECT_EQ(PressMarkers(bar, row.X), row.Moved) << row.X;
    EXPECT_EQ(bar.Seconds, row.Seconds) << row.X;
  }
}

TEST(TrimSelection, DragNeedsTwoSecondsAndReachesTheEnd) {
  // Markers only one second apart refuse a drag.
  TTrimMarkers narrow = Bar(10, 11);
  EXPECT_EQ(DragMarkers(narrow, 500), TMarkerMoved::None);
  TTrimMarkers bar = Bar(10, 50);
  // Dragging to x 833 is still accepted and pins the end marker at the full 100 s.
  EXPECT_EQ(DragMarkers(bar, 833), TMarkerMoved::End);  // up to U + half a marker
  EXPECT_EQ(bar.Seconds.End, 100);
}

}  // namespace
}  // namespace quib
