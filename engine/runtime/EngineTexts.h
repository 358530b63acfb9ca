#pragma once
// Texts the engine shows: library errors, times, sizes, media types, codecs.

#include <cstdint>
#include <string>

#include "engine/runtime/NoTime.h"

struct AVCodecContext;

namespace quib {

// name + ": " + the meaning of a library error code.
std::string ErrorText(const std::string& name, int code);
// ErrorText, but with the library's own words instead of a number for a code
// ErrorText has no meaning for (a folder, a file without permission).
std::string DetailedErrorText(const std::string& name, int code);
// "hh:mm:ss.mmm" of microseconds, "N/A" for kNoTime.
std::string FormatTimestamp(std::int64_t microseconds);
std::string FormatFileSize(std::int64_t bytes);
std::string MediaTypeName(int mediaType);
// The codec of a context: "name(long name)", or what its id and tag tell.
std::string CodecDescription(const AVCodecContext* context, bool encoder);

}  // namespace quib
