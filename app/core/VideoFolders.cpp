// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/VideoFolders.h"

#include <cstdlib>
#include <fstream>

#include "app/core/GlobalUnit.h"
#include "engine/runtime/PathUtils.h"

namespace quib {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The home folder without a trailing '/' ("" for the root).
std::string HomeFolder() {
  const std::string home = WithoutTrailingSlashes(TGlobalObject::UserProfileFolder());
  return home == "/" ? std::string() : home;
}

std::string UserConfigFolder() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  // Relative paths in XDG variables are to be ignored.
  if (configHome && *configHome == '/') return IncludeTrailingPathDelimiter(configHome);
  return HomeFolder() + "/.config/";
}

// The folder of a user-dirs.dirs line's quoted value: "$HOME/..." or an
// absolute path, with backslash escapes. Empty when it is neither.
std::string UserDirsPath(const std::string& value) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
  std::string path;
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    if (value[i] == '\\' && i + 2 < value.size()) ++i;
    path += value[i];
  }
  const std::string home = "$HOME";
  if (path.rfind(home, 0) == 0 && (path.size() == home.size() || path[home.size()] == '/'))
    path = HomeFolder() + path.substr(home.size());
  return !path.empty() && path.front() == '/' ? path : std::string();
}

}  // namespace

std::string XdgVideosFolder() {
  std::ifstream dirs(UserConfigFolder() + "user-dirs.dirs");
  const std::string key = "XDG_VIDEOS_DIR=";
  std::string folder;
  for (std::string line; std::getline(dirs, line);)
    if (line.rfind(key, 0) == 0) folder = UserDirsPath(line.substr(key.size()));
  if (folder.empty()) folder = HomeFolder() + "/Videos";
  return WithoutTrailingSlashes(folder);
}

std::string DefaultVideoFolder() { return IncludeTrailingPathDelimiter(XdgVideosFolder()) + "videoconverter"; }

std::string UserVideoFolder() { return HomeFolder() + "/videoconverter"; }

}  // namespace quib
