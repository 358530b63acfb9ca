// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The transcoder's own option names, each with the handler that applies a value.

#include <functional>
#include <string>
#include <unordered_map>

namespace quib {

class TCustomFFmpeg;

using TOptionAction = std::function<void(TCustomFFmpeg&, const std::string& name, const std::string& value)>;
using TOptionTable = std::unordered_map<std::string, TOptionAction>;

// Built on first use.
const TOptionTable& OptionTable();

}  // namespace quib
