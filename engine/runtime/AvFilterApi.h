// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The filter library's bound names (library 2).

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include "engine/runtime/LibrarySymbols.h"

// X-macro list of the filter-library functions: each bare name is handed to X and must match the
// function in the included headers.
#define QUIB_AVFILTER_SYMBOLS(X)      \
  X(avfilter_version)                 \
  X(avfilter_graph_alloc)             \
  X(avfilter_graph_free)              \
  X(avfilter_get_by_name)             \
  X(avfilter_graph_create_filter)     \
  X(avfilter_graph_alloc_filter)      \
  X(avfilter_init_str)                \
  X(avfilter_link)                    \
  X(avfilter_inout_alloc)             \
  X(avfilter_inout_free)              \
  X(avfilter_graph_parse_ptr)         \
  X(avfilter_graph_config)            \
  X(av_buffersrc_add_frame_flags)     \
  X(av_buffersink_get_frame)

namespace ff {
// Expands QUIB_DECLARE_SYMBOL once for each listed filter name, inside namespace ff.
QUIB_AVFILTER_SYMBOLS(QUIB_DECLARE_SYMBOL)
}
