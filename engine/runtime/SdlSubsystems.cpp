// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/SdlSubsystems.h"

#include <mutex>
#include <utility>

#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/SdlApi.h"

namespace quib {

namespace {

std::mutex Lock;
// Every live TSdlUse that holds subsystems; guarded by Lock. SDL counts the
// inits of each subsystem itself, so only the last user overall matters here.
int Users = 0;

// Defaults only: a host program may have its own say before the first use.
void SetDefaultHints() {
  ff::SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_DEFAULT);
  ff::SDL_SetHintWithPriority(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0", SDL_HINT_DEFAULT);
}

}  // namespace

TSdlUse::TSdlUse(std::uint32_t subsystems) {
  if (!FFLoader().IsLoaded(liSDL)) {
    ErrorText = "SDL is not loaded";
    return;
  }
  std::lock_guard lock(Lock);
  if (Users == 0) SetDefaultHints();
  if (ff::SDL_InitSubSystem(subsystems) != 0) {
    ErrorText = ff::SDL_GetError();
    return;
  }
  Held = subsystems;
  ++Users;
}

TSdlUse::~TSdlUse() { Release(); }

TSdlUse::TSdlUse(TSdlUse&& other) noexcept
    : Held(std::exchange(other.Held, 0)), ErrorText(std::move(other.ErrorText)) {}

TSdlUse& TSdlUse::operator=(TSdlUse&& other) noexcept {
  if (this != &other) {
    Release();
    Held = std::exchange(other.Held, 0);
    ErrorText = std::move(other.ErrorText);
  }
  return *this;
}

void TSdlUse::Release() {
  if (!Held) return;
  std::lock_guard lock(Lock);
  ff::SDL_QuitSubSystem(Held);
  if (--Users == 0) ff::SDL_Quit();
  Held = 0;
}

}  // namespace quib
