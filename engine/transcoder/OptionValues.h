// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Reading option values: the strict number conversions and the time syntaxes
// of the option table. Malformed numbers raise EEngineError.

#include <cstdint>
#include <string>

namespace quib {

// True unless the value is exactly "0" (an empty value is true).
bool OptionBool(const std::string& value);
int OptionInt(const std::string& value);
std::int64_t OptionInt64(const std::string& value);
float OptionFloat(const std::string& value);
// Codec threads: 0 lets the libraries use every core, a positive number is that many.
int OptionThreadCount(const std::string& value);
// Durations ("[-][hh:]mm:ss[.frac]" or seconds) and dates, in µs; raise
// FFmpegException naming the option and its value.
std::int64_t OptionDuration(const std::string& name, const std::string& value);
std::int64_t OptionDate(const std::string& name, const std::string& value);

// Raises FFmpegException: "Invalid value "value" for option "name"".
[[noreturn]] void RefuseOptionValue(const std::string& name, const std::string& value);
// number, or the refusal of the option's value when it is negative.
std::int64_t NonNegative(const std::string& name, const std::string& value, std::int64_t number);

}  // namespace quib
