// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The utility library's bound names (library 4).

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
#include <libavutil/time.h>
#include <libavutil/tx.h>
}

#include "engine/runtime/LibrarySymbols.h"

// Each X(name) in this list is expanded twice: once below by QUIB_DECLARE_SYMBOL inside namespace
// ff, and once in the loader by QUIB_SYMBOL_ENTRY into the utility library's symbol table. A name
// added here can therefore be called as ff::name and is also looked up with dlsym when the library
// loads. Binding stops at the first name the opened library does not export, and the whole utility
// library is then left unloaded. Both the converter and the player library sets include this
// library, so neither set loads either. The log hook installed after loading calls
// av_log_set_callback and av_log_set_level, so those two entries must stay in the list.
#define QUIB_AVUTIL_SYMBOLS(X)              \
  X(avutil_version)                         \
  X(av_tx_init) \
  X(av_tx_uninit) \
  X(av_gettime_relative) \
  X(av_frame_clone) \
  X(av_frame_move_ref) \
  X(av_version_info)                        \
  X(av_log)                                 \
  X(av_log_set_callback)                    \
  X(av_log_set_level)                       \
  X(av_malloc)                              \
  X(av_mallocz)                             \
  X(av_free)                                \
  X(av_freep)                               \
  X(av_strdup)                              \
  X(av_strerror)                            \
  X(av_reduce)                              \
  X(av_rescale_q)                           \
  X(av_compare_ts)                          \
  X(av_image_get_buffer_size)               \
  X(av_image_fill_arrays)                   \
  X(av_image_check_size)                    \
  X(av_frame_alloc)                         \
  X(av_frame_free)                          \
  X(av_frame_unref)                         \
  X(av_frame_get_buffer)                    \
  X(av_frame_make_writable)                 \
  X(av_channel_layout_default)              \
  X(av_channel_layout_uninit)               \
  X(av_get_bytes_per_sample)                \
  X(av_sample_fmt_is_planar)                \
  X(av_get_sample_fmt_name)                 \
  X(av_get_pix_fmt_name)                    \
  X(av_pix_fmt_desc_get)                    \
  X(av_dict_set)                            \
  X(av_dict_get)                            \
  X(av_dict_free)                           \
  X(av_opt_find)                            \
  X(av_opt_find2)                           \
  X(av_opt_set)                             \
  X(av_opt_get)                             \
  X(av_opt_get_int)                         \
  X(av_dict_copy)                           \
  X(av_dict_set_int)                        \
  X(av_parse_time)                          \
  X(av_parse_video_rate)                    \
  X(av_parse_video_size)                    \
  X(av_get_pix_fmt)                         \
  X(av_get_pix_fmt_string)                  \
  X(av_get_sample_fmt)                      \
  X(av_get_sample_fmt_string)               \
  X(av_find_nearest_q_idx)                  \
  X(av_channel_layout_from_mask)            \
  X(av_gcd)                                 \
  X(av_opt_set_bin)                         \
  X(av_gettime)                             \
  X(av_frame_ref)                           \
  X(av_frame_copy_props)                    \
  X(av_channel_layout_copy)                 \
  X(av_channel_layout_describe)             \
  X(av_channel_layout_compare)              \
  X(av_samples_alloc_array_and_samples)     \
  X(av_samples_set_silence)                 \
  X(av_audio_fifo_alloc)                    \
  X(av_audio_fifo_free)                     \
  X(av_audio_fifo_write)                    \
  X(av_audio_fifo_read)                     \
  X(av_audio_fifo_size)                     \
  X(av_opt_set_int)                         \
  X(av_opt_set_double)                      \
  X(av_opt_set_from_string)                 \
  X(av_get_packed_sample_fmt)               \
  X(av_get_picture_type_char)               \
  X(av_dynarray_add_nofree)                 \
  X(av_buffer_pool_init)                    \
  X(av_buffer_pool_get)                     \
  X(av_buffer_pool_uninit)                  \
  X(av_image_copy)

namespace ff {
// Declares one ff:: entry per listed name. The entries take their addresses only when the loader
// binds the utility library, and UnloadLibrary unbinds them again.
QUIB_AVUTIL_SYMBOLS(QUIB_DECLARE_SYMBOL)
}
