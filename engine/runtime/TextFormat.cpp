// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/TextFormat.h"

#include <cstdio>

namespace quib {

std::string FormatV(const char* format, va_list args) {
  char small[512];
  va_list copy;
  va_copy(copy, args);
  // The first pass works on a copy because it consumes its va_list, and args is needed again for
  // the second pass. length excludes the terminating NUL.
  const int length = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (length < 0) return {};
  if (static_cast<std::size_t>(length) < sizeof small) return std::string(small, length);
  // For example, a 600-byte result gives a 600-byte string, and size()+1 lets vsnprintf write its
  // NUL into the string's own terminator slot.
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string CutUtf8(const std::string& text, std::size_t room) {
  if (text.size() <= room) return text;
  // Back up from the first cut-off byte while it is a UTF-8 continuation byte (10xxxxxx). For
  // example, "aé" is 61 C3 A9, and room 2 gives "a".
  std::size_t end = room;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace quib
