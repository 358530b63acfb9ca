// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/common/TerminalText.h"

#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Newline, carriage return, tab and backslash get their short C escapes; any other byte is written
// as two hex digits, so ESC (0x1b) becomes "\x1b".
std::string ControlEscape(unsigned char c) {
  switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '\\': return "\\\\";
    default: return Format("\\x%02x", c);
  }
}

// The backslash counts here so that it is doubled, and a backslash already in the text cannot be
// read as the start of an escape.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f || c == '\\'; }

// UTF-8 of U+0080..U+009F: 0xC2 followed by 0x80..0x9F.
bool IsC1Control(const std::string& text, std::size_t at) {
  // The length check keeps text[at + 1] in range; a lone 0xC2 at the end is not a C1 control and
  // is copied as it is.
  return static_cast<unsigned char>(text[at]) == 0xc2 && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 && static_cast<unsigned char>(text[at + 1]) <= 0x9f;
}

}  // namespace

// Works byte by byte; bytes 0x80 and above that are not a C1 pair pass unchanged, so the rest of
// UTF-8 stays readable.
std::string EscapedForTerminal(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsControl(c)) {
      escaped += ControlEscape(c);
    } else if (IsC1Control(text, i)) {
      escaped += Format("\\u%04x", static_cast<unsigned char>(text[++i]));
    } else {
      escaped += text[i];
    }
  }
  return escaped;
}

}  // namespace quib
