#pragma once
// The utility library's bound names (library 4).

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
}

#include "engine/runtime/LibrarySymbols.h"

#define QUIB_AVUTIL_SYMBOLS(X)  \
  X(avutil_version)             \
  X(av_version_info)            \
  X(av_log)                     \
  X(av_log_set_callback)        \
  X(av_log_set_level)           \
  X(av_malloc)                  \
  X(av_mallocz)                 \
  X(av_free)                    \
  X(av_freep)                   \
  X(av_strdup)                  \
  X(av_strerror)                \
  X(av_reduce)                  \
  X(av_rescale)                 \
  X(av_rescale_q)               \
  X(av_compare_ts)              \
  X(av_image_get_buffer_size)   \
  X(av_image_fill_arrays)       \
  X(av_frame_alloc)             \
  X(av_frame_free)              \
  X(av_frame_unref)             \
  X(av_frame_get_buffer)        \
  X(av_frame_make_writable)     \
  X(av_channel_layout_default)  \
  X(av_channel_layout_uninit)   \
  X(av_get_bytes_per_sample)    \
  X(av_sample_fmt_is_planar)    \
  X(av_get_sample_fmt_name)     \
  X(av_get_pix_fmt_name)        \
  X(av_pix_fmt_desc_get)        \
  X(av_dict_set)                \
  X(av_dict_get)                \
  X(av_dict_free)               \
  X(av_parse_video_rate)        \
  X(av_find_nearest_q_idx)

namespace ff {
QUIB_AVUTIL_SYMBOLS(QUIB_DECLARE_SYMBOL)
}
