// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The codec library's bound names (library 0).

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavcodec/dv_profile.h>
}

#include "engine/runtime/LibrarySymbols.h"

// X-macro list: each name is passed to the macro X as a bare token, so it must match the
// function's name in the headers included above. Adding an entry here is how another codec-library
// function becomes reachable as ff::name, as with the probe's calls to avcodec_alloc_context3,
// avcodec_parameters_to_context and avcodec_string.
#define QUIB_AVCODEC_SYMBOLS(X)          \
  X(avcodec_version)                     \
  X(avcodec_find_decoder)                \
  X(avcodec_find_decoder_by_name)        \
  X(avcodec_find_encoder)                \
  X(avcodec_find_encoder_by_name)        \
  X(avcodec_descriptor_get)              \
  X(avcodec_get_name)                    \
  X(avcodec_string)                      \
  X(avcodec_alloc_context3)              \
  X(avcodec_free_context)                \
  X(avcodec_open2)                       \
  X(avcodec_parameters_from_context)     \
  X(avcodec_parameters_to_context)       \
  X(avcodec_send_packet)                 \
  X(avcodec_receive_frame)               \
  X(avcodec_send_frame)                  \
  X(avcodec_receive_packet)              \
  X(av_packet_alloc)                     \
  X(av_packet_free)                      \
  X(av_packet_unref)                     \
  X(av_packet_move_ref) \
  X(av_packet_rescale_ts)                \
  X(av_codec_iterate)                    \
  X(av_bsf_get_by_name)                  \
  X(avcodec_close)                       \
  X(avcodec_flush_buffers)               \
  X(avcodec_decode_subtitle2)            \
  X(avsubtitle_free)                     \
  X(avcodec_encode_subtitle)             \
  X(av_new_packet)                       \
  X(av_packet_ref)                       \
  X(av_packet_get_side_data)             \
  X(av_bsf_alloc)                        \
  X(av_bsf_init)                         \
  X(av_bsf_free)                         \
  X(av_bsf_send_packet)                  \
  X(av_bsf_receive_packet)               \
  X(avcodec_parameters_copy)             \
  X(av_dv_codec_profile)


namespace ff {
// Expands QUIB_DECLARE_SYMBOL once for each name listed above, inside namespace ff.
QUIB_AVCODEC_SYMBOLS(QUIB_DECLARE_SYMBOL)
}
