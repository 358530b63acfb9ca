// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A player under test with everything it reports recorded, and waits that
// pump the main thread (where the events arrive).

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/player/ZIVozuzi.h"

namespace quib::test {

struct TFileOpenFigures {
  std::int64_t Duration = 0;
  int Width = 0, Height = 0;
};

class TPlayerRecorder {
public:
  TPlayerRecorder();

  // Written on the main thread by the handlers.
  std::vector<TPlayState> States;
  std::vector<std::int64_t> Positions;
  TFileOpenFigures Opened;
  TZIVozuzi Player;  // last, so it goes first

  // Pumps until done() holds; false after the timeout.
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  bool WaitForState(TPlayState state, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  int Count(TPlayState state) const;
  // The shown picture's pts, µs.
  std::int64_t ShownPts();
};

// The left edge of the test picture's moving box, -1 when none is seen.
int BoxLeftOf(const TBitmap24& bitmap);

}  // namespace quib::test
