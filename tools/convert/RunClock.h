// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The timing of a quib-convert run for its progress lines: how fast each file
// converts (media time per wall-clock time) and when it and the whole run will
// be done. Times are seconds on one steady clock, given by the caller.
//
// Threads: main thread only (the progress and termination handlers).

#include <cstdint>
#include <vector>

namespace quib {

class TRunClock {
public:
  // lengths: each row's media length in µs (0 or less: not known).
  void Start(const std::vector<std::int64_t>& lengths, double now);
  // A row's progress: media time converted and its length, as the transcoder reports them (µs).
  void Progress(int row, std::int64_t converted, std::int64_t length, double now);
  // A finished file counts whole; one that failed or stopped, as far as it got.
  void Ended(int row, bool finished, double now);
  // A row that never becomes a task.
  void Dropped(int row);

  // Multiple of real time; 0 while not known.
  double Speed(int row, double now) const;
  // Seconds until the row or the whole run is done; negative while not known.
  double FileSecondsLeft(int row, double now) const;
  double RunSecondsLeft(double now) const;
  double Elapsed(double now) const { return now - StartedAt; }
  int RowCount() const { return static_cast<int>(Rows.size()); }

private:
  struct TRow {
    std::int64_t Length = 0;     // µs
    std::int64_t Converted = 0;  // µs
    double StartedAt = -1;       // negative: no progress yet
    bool Done = false;
  };
  bool Known(int row) const { return row >= 0 && row < RowCount(); }

  std::vector<TRow> Rows;
  double StartedAt = 0;
  double LastEnd = 0;  // when the last file ended: the next one started then
};

}  // namespace quib
