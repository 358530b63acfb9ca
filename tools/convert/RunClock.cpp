// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/convert/RunClock.h"

#include <algorithm>

namespace quib {

// Negative lengths are stored as 0, meaning not known. The run and the first free slot both start
// now.
void TRunClock::Start(const std::vector<std::int64_t>& lengths, double now) {
  Rows.assign(lengths.size(), TRow());
  for (std::size_t i = 0; i < lengths.size(); ++i) Rows[i].Length = std::max<std::int64_t>(lengths[i], 0);
  StartedAt = LastEnd = now;
}

void TRunClock::Progress(int row, std::int64_t converted, std::int64_t length, double now) {
  // Rows out of range are ignored.
  if (!Known(row)) return;
  TRow& entry = Rows[row];
  // The first report comes a little after the file started: it started when the slot it took became free.
  if (entry.StartedAt < 0) entry.StartedAt = std::min(LastEnd, now);
  entry.Converted = std::max<std::int64_t>(converted, 0);
  // A positive length from the transcoder replaces the one given at Start.
  if (length > 0) entry.Length = length;
}

// LastEnd is set even for an unknown row, so the next file's start is still taken from it.
void TRunClock::Ended(int row, bool finished, double now) {
  LastEnd = now;
  if (!Known(row)) return;
  TRow& entry = Rows[row];
  entry.Done = true;
  if (finished)
    entry.Converted = entry.Length;
  else
    entry.Length = entry.Converted;
}

void TRunClock::Dropped(int row) {
  // A dropped row has length 0 and is marked Done, so RunSecondsLeft skips it instead of returning
  // unknown.
  if (Known(row)) Rows[row] = TRow{0, 0, -1, true};
}

double TRunClock::Speed(int row, double now) const {
  if (!Known(row) || Rows[row].StartedAt < 0 || now <= Rows[row].StartedAt) return 0;
  // Microseconds become seconds of media per wall-clock second: 9,000,000 µs converted in 5 s
  // gives 1.8.
  return static_cast<double>(Rows[row].Converted) / 1e6 / (now - Rows[row].StartedAt);
}

double TRunClock::FileSecondsLeft(int row, double now) const {
  const double speed = Speed(row, now);
  if (speed <= 0 || Rows[row].Length <= 0) return -1;
  return static_cast<double>(std::max<std::int64_t>(Rows[row].Length - Rows[row].Converted, 0)) / 1e6 / speed;
}

double TRunClock::RunSecondsLeft(double now) const {
  std::int64_t converted = 0, left = 0;
  for (const TRow& entry : Rows) {
    // A row whose length is unknown and that is not done makes the whole estimate unknown.
    if (entry.Length <= 0 && !entry.Done) return -1;
    converted += entry.Converted;
    left += std::max<std::int64_t>(entry.Length - entry.Converted, 0);
  }
  if (converted <= 0 || now <= StartedAt) return -1;
  // Uses the rate of the whole run since Start: 30e6 µs converted in 10 s, with 60e6 µs left,
  // gives 20 seconds.
  return static_cast<double>(left) / (static_cast<double>(converted) / (now - StartedAt));
}

}  // namespace quib
