// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The engine's option-list text: one "name=value" per line, or lines joined
// by the literal "<CRLF>". Names are lowercased; values are kept as written.

#include <string>
#include <utility>
#include <vector>

namespace quib {

std::vector<std::pair<std::string, std::string>> SplitOptionList(const std::string& text);

}  // namespace quib
