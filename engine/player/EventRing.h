// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The player's pending notifications: a ring of 10 slots where a new entry
// of the same kind as the newest one replaces it, so repeated positions (or
// states) collapse into the latest. Any thread posts; the event thread takes.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

#include "engine/runtime/ManualResetEvent.h"

namespace quib {

enum TPlayState { psPlay, psPause, psResume, psStep, psStop, psEnd };

enum TPlayerEventKind { pekPosition = 1, pekState = 2, pekQuit = 3 };

struct TPlayerEvent {
  TPlayerEventKind Kind = pekPosition;
  TPlayState State = psPlay;
  std::int64_t PTS = 0;
};

class TEventRing {
public:
  static constexpr int kSlots = 10;

  void Post(const TPlayerEvent& event);
  std::optional<TPlayerEvent> Take();
  // Set while entries are pending.
  TManualResetEvent& NotEmpty() { return HasEntries; }

private:
  std::mutex Lock;
  std::array<TPlayerEvent, kSlots> Slots;  // guarded by Lock
  int ReadIndex = 0;                       // guarded by Lock
  int WriteIndex = 0;                      // guarded by Lock; equal to ReadIndex when empty
  TManualResetEvent HasEntries;
};

}  // namespace quib
