// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/PathUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "engine/runtime/AvUtilApi.h"

namespace quib {

std::string IncludeTrailingPathDelimiter(const std::string& path) {
  // An empty path becomes "/".
  if (!path.empty() && path.back() == '/') return path;
  return path + '/';
}

std::string ExtractFilePath(const std::string& name) {
  const auto slash = name.rfind('/');
  // "a/b.txt" gives "a/" here and "b.txt" from ExtractFileName; a name with no "/" gives "" here
  // and the whole name there.
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& name) {
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool FileExists(const std::string& name) {
  struct stat info;
  // stat follows links, so a link to a file counts as existing, while a folder or a dangling link
  // does not.
  return stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::int64_t FileSizeOf(const std::string& name) {
  struct stat info;
  if (stat(name.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
  return info.st_size;
}

std::string ExecutableDir() {
  char path[4096];
  // readlink writes no terminating zero, so the string is built from the returned length; on
  // failure the current folder "./" is assumed.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "./";
  return ExtractFilePath(std::string(path, static_cast<std::size_t>(length)));
}

int ReadWholeFile(const std::string& name, TLibraryMemoryPtr<char>& data, std::int64_t& size) {
  if (!FileExists(name)) return -1;
  // The deleter closes the file on every return below.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name.c_str(), "rb"), std::fclose);
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(file.get());
  if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return -1;
  // One byte is added for the terminating zero: a 10-byte file gets an 11-byte buffer and size 11.
  TLibraryMemoryPtr<char> buffer(static_cast<char*>(ff::av_malloc(static_cast<std::size_t>(length) + 1)));
  if (!buffer) return -12;
  if (std::fread(buffer.get(), 1, static_cast<std::size_t>(length), file.get()) != static_cast<std::size_t>(length))
    return -1;
  buffer.get()[length] = '\0';
  data = std::move(buffer);
  size = length + 1;
  return 0;
}

}  // namespace quib
