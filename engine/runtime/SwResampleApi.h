// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The resampling library's bound names (library 6: it carries the audio
// resampling and sample-format conversion).

extern "C" {
#include <libswresample/swresample.h>
}

#include "engine/runtime/LibrarySymbols.h"

#define QUIB_SWRESAMPLE_SYMBOLS(X)\
  X(swresample_version)       \
  X(swr_alloc_set_opts2)      \
  X(swr_init)                 \
  X(swr_free)                 \
  X(swr_convert)              \
  X(swr_get_out_samples)      \
  X(swr_set_compensation)

namespace ff {
QUIB_SWRESAMPLE_SYMBOLS(QUIB_DECLARE_SYMBOL)
}
