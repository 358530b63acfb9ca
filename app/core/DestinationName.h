// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Names of converted files: folder + source base name + "_(new)" + suffix,
// or "_(new_" N ")" with the first N whose name is still free. A base name
// too long for the file system is shortened; marker and suffix stay whole.

#include <string>

namespace quib {

// folder is the output folder, already resolved and created by the caller;
// suffix is what follows the marker, for example ".mp4". A name is taken
// when anything exists under it (file, folder or link), so an existing file
// is never overwritten.
std::string MakeDestinationName(const std::string& folder, const std::string& sourcePath,
                                const std::string& suffix);

}  // namespace quib
