// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Option names, option values and encoder names of the older library
// generation that built-in presets, targets and saved formats still use,
// translated into what the current libraries take.

#include <string>
#include <utility>
#include <vector>

namespace quib {

using TOptionPairs = std::vector<std::pair<std::string, std::string>>;

// The options that stand for one older option: usually the pair itself; a
// flag set may split into the flags that still exist and the private
// options that replaced the others.
TOptionPairs TranslateLegacyOption(const std::string& name, const std::string& value);

// The encoder to use for an encoder name: itself, or the closest encoder of
// this build when the name is gone or only experimental here (logged at llInfo).
std::string TranslateEncoderName(const std::string& name);

// The same without the log line: empty when neither the name nor its
// successor is a usable encoder here.
std::string UsableEncoderName(const std::string& name);

}  // namespace quib
