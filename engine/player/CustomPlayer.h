// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The base of the preview player: its version and its four events.
//
// Handlers are set while no file is open. OnFileOpen, OnPosition and OnState
// run on the main thread (through the engine's main-thread call queue) when
// the player's TriggerEventInMainThread is set, else on the player's event
// thread; OnHook runs on the player's video thread.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/player/EventRing.h"
#include "engine/runtime/Bitmap24.h"
#include "engine/runtime/FFBaseComponent.h"

namespace quib {

class TCustomPlayer;

using TFileOpenEvent = std::function<void(TCustomPlayer* sender, std::int64_t duration, int frameWidth,
                                          int frameHeight, int& screenWidth, int& screenHeight)>;
using THookEvent = std::function<void(TCustomPlayer* sender, TBitmap24& bitmap, std::int64_t pts)>;
using TPositionEvent = std::function<void(TCustomPlayer* sender, std::int64_t pts)>;
using TPlayStateEvent = std::function<void(TCustomPlayer* sender, TPlayState state)>;

class TCustomPlayer : public TFFBaseComponent {
public:
  std::string About() const { return "Quib preview player"; }
  std::string Version() const { return "2.3"; }

  TFileOpenEvent OnFileOpen;
  THookEvent OnHook;
  TPositionEvent OnPosition;
  TPlayStateEvent OnState;

protected:
  TCustomPlayer() = default;
};

}  // namespace quib
