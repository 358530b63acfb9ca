// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Names the media libraries cannot take as they are travel as wide-name URLs:
// "unicode:utf8:" + the UTF-8 name. A name needs that form when it does not
// survive the round trip through the character set of the process locale.
//
// File names on Linux are bytes: a name that needs no URL form is handed to
// the libraries unchanged.

#include <string>

namespace quib {

inline constexpr char kWideUrlPrefix[] = "unicode:utf8:";

bool NeedsWideUrl(const std::string& name);
std::string WideNameToUrl(const std::string& name);
bool IsWideUrl(const std::string& text);
std::string WideUrlToName(const std::string& text);

}  // namespace quib
