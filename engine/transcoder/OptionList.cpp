// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/OptionList.h"

#include <algorithm>
#include <cctype>

#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Every line break (CR LF, CR or LF) and every "<CRLF>" becomes one LF.
std::string NormalizeBreaks(const std::string& text) {
  // The marker is matched case-sensitively at any position; near the end of the text the compared
  // piece is shorter than the marker, so a partial "<CRL" is copied through as ordinary
  // characters.
  static const std::string kSeparator = "<CRLF>";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // A CR directly followed by LF counts as one break, so "a\r\nb" gives "a\nb" and not an
      // empty line between them.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text.compare(i, kSeparator.size(), kSeparator) == 0) {
      out += '\n';
      // Jumps to the marker's last character; the loop's ++i then steps past it.
      i += kSeparator.size() - 1;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// Example: "VB=1000<CRLF>x=a=b<CRLF>novalue" gives ("vb","1000"), ("x","a=b") and ("novalue","").
// Only the first '=' splits, empty lines are dropped, and neither name nor value is trimmed.
std::vector<std::pair<std::string, std::string>> SplitOptionList(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> options;
  const std::string lines = NormalizeBreaks(Trim(text));
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(start, end - start);
    // Moves past the LF; when the last line ends at the text's end, start becomes size + 1 and the
    // loop stops.
    start = end + 1;
    if (line.empty()) continue;
    const auto equals = line.find('=');
    std::string name = line.substr(0, equals);
    // The lambda takes unsigned char so bytes above 127 do not reach std::tolower as negative
    // values, which would be undefined behaviour.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // A line without '=' becomes a name with an empty value, and "=x" gives an empty name with
    // value "x".
    options.emplace_back(name, equals == std::string::npos ? std::string() : line.substr(equals + 1));
  }
  return options;
}

}  // namespace quib
