// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player/EventRing.h"

namespace quib {

void TEventRing::Post(const TPlayerEvent& event) {
  std::lock_guard guard(Lock);
  const int newest = (WriteIndex + kSlots - 1) % kSlots;
  // An unread newest event of the same kind is overwritten, so repeated updates collapse into one.
  if (ReadIndex != WriteIndex && Slots[newest].Kind == event.Kind) {
    Slots[newest] = event;
  } else {
    Slots[WriteIndex] = event;
    WriteIndex = (WriteIndex + 1) % kSlots;
    // When the ring is full, the oldest unread event is dropped, so at most kSlots - 1 events
    // wait.
    if (WriteIndex == ReadIndex) ReadIndex = (ReadIndex + 1) % kSlots;
  }
  HasEntries.Set();
}

std::optional<TPlayerEvent> TEventRing::Take() {
  std::lock_guard guard(Lock);
  if (ReadIndex == WriteIndex) return std::nullopt;
  const TPlayerEvent event = Slots[ReadIndex];
  ReadIndex = (ReadIndex + 1) % kSlots;
  // The signal is cleared only once the last entry is taken.
  if (ReadIndex == WriteIndex) HasEntries.Reset();
  return event;
}

}  // namespace quib
