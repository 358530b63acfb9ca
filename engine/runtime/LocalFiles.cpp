// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/LocalFiles.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>

namespace quib {

bool IsExplicitUrl(const std::string& name) {
  const auto colon = name.find("://");
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

std::string AbsoluteFileName(const std::string& name) {
  if (name.empty()) return name;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(name, error);
  // When the folder cannot be resolved, the name is cleaned as it was given.
  if (error) absolute = name;
  std::filesystem::path cleaned;
  // The path's parts are the root "/" and then each name; "." parts and the empty part that a
  // trailing "/" yields are dropped, and ".." is kept. For example, "./x" run in "/home" becomes
  // "/home/./x" and then "/home/x".
  for (const std::filesystem::path& part : absolute)
    if (!part.empty() && part != ".") cleaned /= part;
  std::string text = cleaned.string();
  // A folder named with its trailing "/" keeps it.
  if (name.back() == '/' && text.back() != '/') text += '/';
  return text;
}

std::string FileArgument(const std::string& name) {
  return IsExplicitUrl(name) ? name : AbsoluteFileName(name);
}

std::string SpecialFileKind(const std::string& name) {
  struct stat facts {};
  // A failed stat gives empty too, so the later open reports the real error.
  if (stat(name.c_str(), &facts) != 0 || S_ISREG(facts.st_mode) || S_ISDIR(facts.st_mode)) return {};
  if (S_ISFIFO(facts.st_mode)) return "a named pipe";
  if (S_ISCHR(facts.st_mode)) return "a character device";
  if (S_ISBLK(facts.st_mode)) return "a block device";
  if (S_ISSOCK(facts.st_mode)) return "a socket";
  return "a special file";
}

std::string NotRegularFileMessage(const std::string& kind) {
  return "the file is " + kind + ", not a regular file; only regular files can be converted";
}

bool IsSameFile(const std::string& first, const std::string& second) {
  struct stat a {}, b {};
  // The device and inode pair names one file, so two hard links or a symbolic link and its target
  // compare equal.
  return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace quib
