// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The text that describes a file: its format, size, duration, bit rate,
// creation time and tags, its programs, and a line per stream. Every line
// ends with CR LF.

#include <cstdint>
#include <string>

struct AVFormatContext;

namespace quib {

// "S.UUUUUU" of microseconds, with a minus sign in front when negative.
std::string SecondsText(std::int64_t microseconds);

// ", <value> <unit>": two decimals when the value has hundredths, none
// otherwise, and whole thousands as "<n>k" (", 29.97 fps", ", 25 tbr", ", 90k tbn").
std::string RateText(double value, const char* unit);

// The description of an open demuxer context; fileName and fileSize as the prober knows them.
std::string InfoText(const AVFormatContext* context, const std::string& fileName, std::int64_t fileSize);

}  // namespace quib
