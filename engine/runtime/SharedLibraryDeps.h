#pragma once
// The names of the shared libraries an ELF shared object needs (DT_NEEDED).

#include <string>
#include <vector>

namespace quib {

// Empty when the file cannot be read or is not a 64-bit ELF shared object.
std::vector<std::string> NeededLibraries(const std::string& fileName);

}  // namespace quib
