// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The texts of the file information window.

#include <cstdint>
#include <string>

namespace quib {

// The whole path when shorter than 46 characters, else its first 40
// characters, "..", the extension (with its dot) and two blanks. Characters
// are counted in UTF-8 and never cut in half.
std::string FileInfoName(const std::string& path);

// Seconds with three decimals of a duration in microseconds: "125.040 Second".
std::string FileInfoDuration(std::int64_t microseconds);

// The text after "Audio: " in a file's description, up to the next ",".
std::string AudioFormatOf(const std::string& description);

}  // namespace quib
