// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/player/PlayerRecorder.h"

#include <algorithm>
#include <thread>

#include "engine/runtime/MainThread.h"
#include "tests/support/MediaFactory.h"

namespace quib::test {

// Each handler appends to the recorder's own vectors. OnFileOpen keeps the figures it is given and
// leaves the requested window size unchanged.
TPlayerRecorder::TPlayerRecorder() {
  Player.OnState = [this](TCustomPlayer*, TPlayState state) { States.push_back(state); };
  Player.OnPosition = [this](TCustomPlayer*, std::int64_t pts) { Positions.push_back(pts); };
  Player.OnFileOpen = [this](TCustomPlayer*, std::int64_t duration, int width, int height, int&, int&) {
    Opened = {duration, width, height};
  };
}

// The condition is checked before each pump, so a condition that already holds returns true
// without pumping. Between checks the loop runs the pending main-thread calls and then sleeps 5
// ms.
bool TPlayerRecorder::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    ProcessMainThreadCalls();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool TPlayerRecorder::WaitForState(TPlayState state, std::chrono::milliseconds timeout) {
  // True even when the state was recorded before the call, since Count scans the whole history.
  return WaitFor([&] { return Count(state) > 0; }, timeout);
}

int TPlayerRecorder::Count(TPlayState state) const {
  return static_cast<int>(std::count(States.begin(), States.end(), state));
}

std::int64_t TPlayerRecorder::ShownPts() {
  // Stays -1 if the player reports no shown picture.
  std::int64_t pts = -1;
  Player.CurrentFrameAndPts(pts);
  return pts;
}

// Scans the row through the middle of the box for white pixels, where all three bytes exceed 200.
// It returns where the first run of kBoxSize / 2 white pixels began: a run reaching that length at
// x started at x - run + 1.
int BoxLeftOf(const TBitmap24& bitmap) {
  const int row = BoxTop(bitmap.Height()) + kBoxSize / 2;
  const std::uint8_t* line = bitmap.ScanLine(row);
  int run = 0;
  for (int x = 0; x < bitmap.Width(); ++x) {
    const std::uint8_t* p = line + x * 3;
    const bool white = p[0] > 200 && p[1] > 200 && p[2] > 200;
    run = white ? run + 1 : 0;
    if (run == kBoxSize / 2) return x - run + 1;
  }
  return -1;
}

}  // namespace quib::test
