// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The device library's bound names (library 1; in neither library set).

extern "C" {
#include <libavdevice/avdevice.h>
}

#include "engine/runtime/LibrarySymbols.h"

#define QUIB_AVDEVICE_SYMBOLS(X) \
  X(avdevice_version)            \
  X(avdevice_register_all)

namespace ff {
QUIB_AVDEVICE_SYMBOLS(QUIB_DECLARE_SYMBOL)
}
