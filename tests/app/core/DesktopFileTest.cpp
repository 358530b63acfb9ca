// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop file offers the converter for every video and audio type the
// bound libraries read, and for no type they do not read: "Open with" and
// drops on the icon find it for each of them. The types come from the shared
// MIME database's file names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "app/core/MediaFiles.h"

namespace quib {
namespace {

const std::string kMimeFolder = "/usr/share/mime/";

std::set<std::string> DesktopMimeTypes() {
  std::ifstream desktop(QUIB_DESKTOP_FILE);
  std::set<std::string> types;
  for (std::string line; std::getline(desktop, line);) {
    if (line.rfind("MimeType=", 0) != 0) continue;
    std::size_t start = line.find('=') + 1;
    for (std::size_t end; (end = line.find(';', start)) != std::string::npos; start = end + 1)
      types.insert(line.substr(start, end - start));
  }
  return types;
}

// Each alias of the database with the type it stands for.
std::map<std::string, std::string> MimeAliases() {
  std::ifstream aliases(kMimeFolder + "aliases");
  std::map<std::string, std::string> canonical;
  for (std::string alias, type; aliases >> alias >> type;) canonical[alias] = type;
  return canonical;
}

bool IsMediaType(const std::string& type) { return type.rfind("video/", 0) == 0 || type.rfind("audio/", 0) == 0; }

// The types whose file names ("*.ext") end in an extension of the list, by
// the database's glob file (weight:type:glob lines).
std::set<std::string> TypesOf(const std::vector<std::string>& extensions) {
  const std::set<std::string> readable(extensions.begin(), extensions.end());
  std::ifstream globs(kMimeFolder + "globs2");
  std::set<std::string> types;
  for (std::string line; std::getline(globs, line);) {
    const std::size_t first = line.find(':'), second = line.find(':', first + 1);
    if (line.empty() || line[0] == '#' || second == std::string::npos) continue;
    const std::string type = line.substr(first + 1, second - first - 1);
    std::string glob = line.substr(second + 1, line.find(':', second + 1) - second - 1);
    std::transform(glob.begin(), glob.end(), glob.begin(), [](unsigned char c) { return std::tolower(c); });
    if (glob.rfind("*.", 0) == 0 && readable.count(glob.substr(2))) types.insert(type);
  }
  return types;
}

TEST(DesktopFile, OffersTheConverterForEveryMediaTypeTheLibrariesRead) {
  if (!std::filesystem::exists(kMimeFolder + "globs2")) GTEST_SKIP() << "no shared MIME database";
  const std::vector<std::string> extensions = DemuxableExtensions();
  ASSERT_FALSE(extensions.empty());
  const std::set<std::string> read = TypesOf(extensions);
  const std::map<std::string, std::string> aliases = MimeAliases();
  std::set<std::string> listed;
  for (const std::string& type : DesktopMimeTypes()) {
    const auto alias = aliases.find(type);
    const std::string canonical = alias == aliases.end() ? type : alias->second;
    listed.insert(canonical);
    EXPECT_TRUE(read.count(canonical)) << type << " is listed, but the libraries read none of its files";
  }
  std::string missing;
  for (const std::string& type : read)
    if (IsMediaType(type) && !listed.count(type)) missing += type + ";";
  EXPECT_EQ(missing, "") << "the libraries read these types, which the desktop file does not list";
}

}  // namespace
}  // namespace quib
