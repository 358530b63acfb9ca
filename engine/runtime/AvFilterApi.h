#pragma once
// The filter library's bound names (library 2).

extern "C" {
#include <libavfilter/avfilter.h>
}

#include "engine/runtime/LibrarySymbols.h"

#define QUIB_AVFILTER_SYMBOLS(X) \
  X(avfilter_version)

namespace ff {
QUIB_AVFILTER_SYMBOLS(QUIB_DECLARE_SYMBOL)
}
