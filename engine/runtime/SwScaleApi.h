// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The scaling library's bound names (library 5).

extern "C" {
#include <libswscale/swscale.h>
}

#include "engine/runtime/LibrarySymbols.h"

#define QUIB_SWSCALE_SYMBOLS(X)\
  X(swscale_version)          \
  X(sws_getCachedContext)     \
  X(sws_scale)                \
  X(sws_freeContext)          \
  X(sws_getContext)

namespace ff {
QUIB_SWSCALE_SYMBOLS(QUIB_DECLARE_SYMBOL)
}
