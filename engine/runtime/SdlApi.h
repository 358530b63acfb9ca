// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// SDL's bound names (library 7).

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "engine/runtime/LibrarySymbols.h"

// This is the single list of bound SDL names. The expansion below turns each one into a pointer,
// and each pointer's type is decltype(&::name), so every name added here must be declared by the
// SDL.h this build includes.
#define QUIB_SDL_SYMBOLS(X)              \
  X(SDL_GetVersion)                      \
  X(SDL_OpenAudioDevice) \
  X(SDL_CloseAudioDevice) \
  X(SDL_PauseAudioDevice) \
  X(SDL_MixAudioFormat) \
  X(SDL_GetCurrentAudioDriver) \
  X(SDL_GetCurrentVideoDriver) \
  X(SDL_GetDesktopDisplayMode) \
  X(SDL_CreateWindowFrom) \
  X(SDL_CreateRenderer) \
  X(SDL_DestroyRenderer) \
  X(SDL_GetRendererOutputSize) \
  X(SDL_CreateTexture) \
  X(SDL_DestroyTexture) \
  X(SDL_UpdateYUVTexture) \
  X(SDL_UpdateTexture) \
  X(SDL_SetRenderDrawColor) \
  X(SDL_RenderClear) \
  X(SDL_RenderCopy) \
  X(SDL_RenderPresent) \
  X(SDL_PeepEvents) \
  X(SDL_ShowWindow) \
  X(SDL_GetError)                        \
  X(SDL_SetHintWithPriority)             \
  X(SDL_InitSubSystem)                   \
  X(SDL_QuitSubSystem)                   \
  X(SDL_Quit)                            \
  X(SDL_WasInit)                         \
  X(SDL_CreateWindow)                    \
  X(SDL_DestroyWindow)                   \
  X(SDL_GetWindowID)                     \
  X(SDL_GetWindowFromID)                 \
  X(SDL_GetWindowFlags)                  \
  X(SDL_GetWindowTitle)                  \
  X(SDL_SetWindowTitle)                  \
  X(SDL_GetWindowSize)                   \
  X(SDL_SetWindowSize)                   \
  X(SDL_HideWindow)                      \
  X(SDL_SetWindowHitTest)                \
  X(SDL_GetWindowSurface)                \
  X(SDL_UpdateWindowSurface)             \
  X(SDL_CreateRGBSurfaceWithFormatFrom)  \
  X(SDL_UpperBlit)                       \
  X(SDL_FreeSurface)                     \
  X(SDL_PumpEvents)                      \
  X(SDL_PushEvent)                       \
  X(SDL_FilterEvents)                    \
  X(SDL_AddEventWatch)                   \
  X(SDL_DelEventWatch)

namespace ff {
// This declares one inline pointer in ff per listed name. Each pointer leads to a stub that throws
// ELibraryNotLoaded until the library is bound, and the attribute warnings are silenced for each
// declaration.
QUIB_SDL_SYMBOLS(QUIB_DECLARE_SYMBOL)
}
