// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The built-in encoder presets: named lists of key=value lines for libx264.

#include <optional>
#include <string>

namespace quib {

// The preset's lines, each ended by a line feed; names compare without case.
std::optional<std::string> BuiltinPreset(const std::string& name);
int BuiltinPresetCount();
std::string BuiltinPresetName(int index);

}  // namespace quib
