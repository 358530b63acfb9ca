// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/OptionValues.h"

#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/NumberText.h"
#include "engine/runtime/TextFormat.h"
#include "engine/transcoder/FFmpeg.h"

extern "C" {
#include <libavutil/parseutils.h>
}

namespace quib {
namespace {

// Throws EEngineError naming the text and the kind, e.g. "'abc' is not a valid integer value".
template <class T>
T ParseWhole(const std::string& value, const char* kind) {
  T result{};
  if (!ParseNumber(value, result)) throw EEngineError(Format("'%s' is not a valid %s value", value.c_str(), kind));
  return result;
}

// av_parse_time yields microseconds; duration selects duration syntax (true) or date syntax
// (false). A negative return code becomes an FFmpegException naming the option.
std::int64_t ParseTime(const std::string& name, const std::string& value, bool duration) {
  std::int64_t microseconds = 0;
  if (ff::av_parse_time(&microseconds, value.c_str(), duration) < 0)
    throw FFmpegException(Format("Invalid %s specification for %s: %s", duration ? "duration" : "date",
                                 name.c_str(), value.c_str()));
  return microseconds;
}

}  // namespace

// Only the exact text "0" is false; "00", "false" and "" are all true.
bool OptionBool(const std::string& value) { return value != "0"; }
int OptionInt(const std::string& value) { return ParseWhole<int>(value, "integer"); }
std::int64_t OptionInt64(const std::string& value) { return ParseWhole<std::int64_t>(value, "integer"); }
float OptionFloat(const std::string& value) { return ParseWhole<float>(value, "floating point"); }

// A negative count gets the same message as a malformed one.
int OptionThreadCount(const std::string& value) {
  const int count = ParseWhole<int>(value, "thread count");
  if (count < 0) throw EEngineError(Format("'%s' is not a valid thread count value", value.c_str()));
  return count;
}

std::int64_t OptionDuration(const std::string& name, const std::string& value) {
  return ParseTime(name, value, true);
}

std::int64_t OptionDate(const std::string& name, const std::string& value) { return ParseTime(name, value, false); }

void RefuseOptionValue(const std::string& name, const std::string& value) {
  throw FFmpegException(Format("Invalid value \"%s\" for option \"%s\"", value.c_str(), name.c_str()));
}

// Returns number unchanged when it is zero or more; otherwise RefuseOptionValue throws and never
// returns.
std::int64_t NonNegative(const std::string& name, const std::string& value, std::int64_t number) {
  if (number < 0) RefuseOptionValue(name, value);
  return number;
}

}  // namespace quib
