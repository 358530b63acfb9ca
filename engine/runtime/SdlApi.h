#pragma once
// SDL's bound names (library 7).

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "engine/runtime/LibrarySymbols.h"

#define QUIB_SDL_SYMBOLS(X) \
  X(SDL_GetVersion)         \
  X(SDL_GetError)

namespace ff {
QUIB_SDL_SYMBOLS(QUIB_DECLARE_SYMBOL)
}
