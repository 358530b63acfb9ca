// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Texts the engine shows: library errors, times, sizes, media types, codecs.

#include <cstdint>
#include <string>

#include "engine/runtime/NoTime.h"

struct AVCodecContext;

namespace quib {

// name + ": " + the meaning of a library error code: the engine's own words
// for the common codes, else the library's, else the number.
std::string ErrorText(const std::string& name, int code);
// "hh:mm:ss.mmm" of microseconds, "N/A" for kNoTime.
std::string FormatTimestamp(std::int64_t microseconds);
std::string FormatFileSize(std::int64_t bytes);
std::string MediaTypeName(int mediaType);
// The codec of a context: "name(long name)", or what its id and tag tell.
std::string CodecDescription(const AVCodecContext* context, bool encoder);

}  // namespace quib
