// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The shared libraries an ELF shared object needs (DT_NEEDED), and loading a
// library after those of them that sit in its own folder.

#include <string>
#include <vector>

namespace quib {

// Empty when the file cannot be read or is not a 64-bit ELF shared object.
std::vector<std::string> NeededLibraries(const std::string& fileName);

bool IsRegularFile(const std::string& name);

// dlopen of dir + file (dir ends with "/") with flags, after the folder-mates
// it needs, so that a library in the folder finds its dependencies beside it
// and not elsewhere. The folder-mates' handles are added to loaded; the
// caller owns them. Null when the library itself cannot be loaded (dlerror()
// tells why).
void* OpenWithFolderMates(const std::string& dir, const std::string& file, int flags, std::vector<void*>& loaded);

}  // namespace quib
