// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/DestinationName.h"

#include <sys/stat.h>
#include <unistd.h>

#include "engine/runtime/PathUtils.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

bool NameTaken(const std::string& name) {
  struct stat info;
  return lstat(name.c_str(), &info) == 0;
}

// The file name without folder and without its last extension; a name that
// only starts with a dot keeps it.
std::string BaseName(const std::string& path) {
  const std::string name = ExtractFileName(path);
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The longest file name, in bytes, that the folder's file system takes.
std::size_t NameLimit(const std::string& folder) {
  constexpr long kCommonLimit = 255;
  const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return static_cast<std::size_t>(limit > 0 ? limit : kCommonLimit);
}

}  // namespace

std::string MakeDestinationName(const std::string& folder, const std::string& sourcePath,
                                const std::string& suffix) {
  const std::string path = IncludeTrailingPathDelimiter(folder);
  const std::string base = BaseName(sourcePath);
  const std::size_t limit = NameLimit(folder);
  const auto name = [&](const std::string& marker) {
    const std::string tail = marker + suffix;
    return path + CutUtf8(base, limit > tail.size() ? limit - tail.size() : 0) + tail;
  };
  std::string candidate = name("_(new)");
  for (long n = 1; NameTaken(candidate); ++n) candidate = name("_(new_" + std::to_string(n) + ")");
  return candidate;
}

}  // namespace quib
