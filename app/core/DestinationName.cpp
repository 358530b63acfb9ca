#include "app/core/DestinationName.h"

#include <sys/stat.h>

#include "engine/runtime/PathUtils.h"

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

}  // namespace

std::string MakeDestinationName(const std::string& folder, const std::string& sourcePath,
                                const std::string& suffix) {
  const std::string stem = IncludeTrailingPathDelimiter(folder) + BaseName(sourcePath);
  std::string candidate = stem + "_(new)" + suffix;
  for (long n = 1; NameTaken(candidate); ++n) candidate = stem + "_(new_" + std::to_string(n) + ")" + suffix;
  return candidate;
}

}  // namespace quib
