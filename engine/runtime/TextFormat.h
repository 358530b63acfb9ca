// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// printf-style formatting into a std::string, and small text helpers.

#include <cstdarg>
#include <string>

namespace quib {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Without leading and trailing blanks and line breaks.
std::string Trim(const std::string& text);

// With the ASCII capitals in lower case; other bytes as they are.
std::string Lower(std::string text);

// At most room bytes of UTF-8 text, never splitting a character.
std::string CutUtf8(const std::string& text, std::size_t room);

}  // namespace quib
