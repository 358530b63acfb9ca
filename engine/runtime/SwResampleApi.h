#pragma once
// The resampling library's bound names (library 6: it carries the audio
// resampling and sample-format conversion).

extern "C" {
#include <libswresample/swresample.h>
}

#include "engine/runtime/LibrarySymbols.h"

#define QUIB_SWRESAMPLE_SYMBOLS(X) \
  X(swresample_version)

namespace ff {
QUIB_SWRESAMPLE_SYMBOLS(QUIB_DECLARE_SYMBOL)
}
