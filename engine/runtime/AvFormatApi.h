// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The format library's bound names (library 3).

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
}

#include "engine/runtime/LibrarySymbols.h"

// X-macro list of the format-library functions, each a bare name handed to X that must match the
// headers. The prober reaches avformat_find_stream_info, avio_size and av_find_input_format
// through these entries as ff::name.
#define QUIB_AVFORMAT_SYMBOLS(X)        \
  X(avformat_version)                   \
  X(avformat_seek_file) \
  X(av_read_pause) \
  X(av_read_play) \
  X(avio_feof) \
  X(avformat_alloc_output_context2)     \
  X(avformat_free_context)              \
  X(avformat_new_stream)                \
  X(avformat_write_header)              \
  X(av_interleaved_write_frame)         \
  X(av_write_trailer)                   \
  X(avformat_alloc_context)             \
  X(avformat_open_input)                \
  X(avformat_close_input)               \
  X(avformat_find_stream_info)          \
  X(av_read_frame)                      \
  X(avio_alloc_context)                 \
  X(avio_context_free)                  \
  X(avio_open2)                         \
  X(avio_closep)                        \
  X(avio_read)                          \
  X(avio_write)                         \
  X(avio_seek)                          \
  X(avio_size)                          \
  X(avio_flush)                         \
  X(av_find_input_format)               \
  X(av_seek_frame)                      \
  X(av_dump_format)                     \
  X(av_guess_format)                    \
  X(av_guess_codec)                     \
  X(av_filename_number_test)            \
  X(av_muxer_iterate)                   \
  X(av_demuxer_iterate)                 \
  X(av_pkt_dump_log2)                   \
  X(av_sdp_create)                      \
  X(av_codec_get_id)                    \
  X(av_codec_get_tag)                   \
  X(avformat_query_codec)

namespace ff {
// Expands QUIB_DECLARE_SYMBOL once for each listed format name, inside namespace ff, where the
// probe's ff:: calls resolve.
QUIB_AVFORMAT_SYMBOLS(QUIB_DECLARE_SYMBOL)
}
