// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the files shipped with the program lie: beside the program in the
// build tree, or in share/quibvidira under the install prefix.

#include <string>

namespace quib {

// The folder, with a trailing '/'.
std::string ShippedDataFolder();

}  // namespace quib
