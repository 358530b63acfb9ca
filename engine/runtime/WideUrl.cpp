// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/WideUrl.h"

#include <iconv.h>
#include <langinfo.h>

#include <cstring>
#include <memory>

namespace quib {
namespace {

// Protocols whose URLs pass through unchanged.
const char kUrlProtocols[] = ":unicode:stream:gopher:http:pipe:rtp:tcp:udp:";

// One iconv call into a buffer of four bytes per input byte plus four; an invalid sequence or any
// other failure returns false. The input is copied because iconv takes non-const pointers, and
// owner closes the descriptor on every path.
bool Convert(const char* to, const char* from, const std::string& text, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::unique_ptr<void, int (*)(iconv_t)> owner(cd, iconv_close);
  std::string input = text;
  out.assign(text.size() * 4 + 4, '\0');
  char* in = input.data();
  std::size_t inLeft = input.size();
  char* dst = out.data();
  std::size_t outLeft = out.size();
  if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) return false;
  out.resize(out.size() - outLeft);
  return true;
}

// True only when converting UTF-8 to the locale's character set and back gives the same bytes. A
// name with a character the set lacks fails the first conversion.
bool SurvivesLocaleCharset(const std::string& name) {
  const char* charset = nl_langinfo(CODESET);
  std::string local, back;
  return Convert(charset, "UTF-8", name, local) && Convert("UTF-8", charset, local, back) &&
         back == name;
}

bool IsUrlOfKnownProtocol(const std::string& name) {
  const auto colon = name.find(':');
  if (colon == std::string::npos) return false;
  // Wrapped in colons so that only a whole entry matches: "http:x" finds ":http:", while "ttp:x"
  // finds nothing.
  const std::string scheme = ":" + name.substr(0, colon) + ":";
  return std::strstr(kUrlProtocols, scheme.c_str()) != nullptr;
}

}  // namespace

bool NeedsWideUrl(const std::string& name) {
  if (IsUrlOfKnownProtocol(name)) return false;
  return !SurvivesLocaleCharset(name);
}

std::string WideNameToUrl(const std::string& name) {
  return NeedsWideUrl(name) ? kWideUrlPrefix + name : name;
}

bool IsWideUrl(const std::string& text) {
  // The prefix alone is not a wide URL; at least one byte must follow it.
  return text.size() > std::strlen(kWideUrlPrefix) && text.compare(0, std::strlen(kWideUrlPrefix), kWideUrlPrefix) == 0;
}

std::string WideUrlToName(const std::string& text) {
  return IsWideUrl(text) ? text.substr(std::strlen(kWideUrlPrefix)) : text;
}

}  // namespace quib
