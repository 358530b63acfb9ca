// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/SharedLibraryDeps.h"

#include <dlfcn.h>
#include <elf.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <set>

namespace quib {
namespace {

// Reads pieces of the file at given offsets; a short read is a failure.
class TElfFile {
public:
  // The stream opens at construction; when the file cannot be opened, every later Read fails and
  // ReadString yields empty text.
  explicit TElfFile(const std::string& fileName) : File(fileName, std::ios::binary) {}

  // Copies sizeof(T) raw bytes from offset into out. clear() first drops any fail or end-of-file
  // state left by an earlier read; without it the seek and every later read would fail.
  template <class T>
  bool Read(std::uint64_t offset, T& out) {
    File.clear();
    File.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(File.read(reinterpret_cast<char*>(&out), sizeof(T)));
  }

  // Text from offset up to the next NUL byte, or to the end of the file when no NUL follows.
  std::string ReadString(std::uint64_t offset) {
    File.clear();
    File.seekg(static_cast<std::streamoff>(offset));
    std::string text;
    std::getline(File, text, '\0');
    return text;
  }

private:
  std::ifstream File;
};

// False for an index at or past e_shnum. Otherwise the header is read at e_shoff + index *
// e_shentsize; for example, index 3 with e_shoff 0x1000 and 64-byte entries reads at 0x10C0.
bool ReadSection(TElfFile& file, const Elf64_Ehdr& header, unsigned index, Elf64_Shdr& section) {
  return index < header.e_shnum &&
         file.Read(header.e_shoff + std::uint64_t{index} * header.e_shentsize, section);
}

// Depth first: each needed name that is a regular file in dir and not yet visited is opened, with
// its own folder-mates, before file itself, so loaded ends up deepest first. Marking file visited
// before recursing stops cycles and repeats. A mate whose dlopen fails is left out of loaded, and
// the remaining mates are still opened.
void* OpenFrom(const std::string& dir, const std::string& file, int flags, std::vector<void*>& loaded,
               std::set<std::string>& visited) {
  visited.insert(file);
  for (const std::string& needed : NeededLibraries(dir + file)) {
    if (visited.count(needed) || !IsRegularFile(dir + needed)) continue;
    if (void* handle = OpenFrom(dir, needed, flags, loaded, visited)) loaded.push_back(handle);
  }
  return dlopen((dir + file).c_str(), flags);
}

}  // namespace

bool IsRegularFile(const std::string& name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void* OpenWithFolderMates(const std::string& dir, const std::string& file, int flags, std::vector<void*>& loaded) {
  std::set<std::string> visited;
  return OpenFrom(dir, file, flags, loaded, visited);
}

std::vector<std::string> NeededLibraries(const std::string& fileName) {
  TElfFile file(fileName);
  Elf64_Ehdr header;
  // The checks on magic, class and e_shentsize make the fixed-size struct reads below line up with
  // the file; anything else yields no names.
  if (!file.Read(0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
    return {};

  std::vector<std::string> needed;
  for (unsigned i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr dynamic, strings;
    // Each SHT_DYNAMIC section is read with the string table its sh_link names; a section whose
    // table index is out of range is skipped.
    if (!ReadSection(file, header, i, dynamic) || dynamic.sh_type != SHT_DYNAMIC ||
        !ReadSection(file, header, dynamic.sh_link, strings))
      continue;
    for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      if (!file.Read(dynamic.sh_offset + at, entry) || entry.d_tag == DT_NULL) break;
      // Names whose offset lies outside the string table are skipped.
      if (entry.d_tag == DT_NEEDED && entry.d_un.d_val < strings.sh_size)
        needed.push_back(file.ReadString(strings.sh_offset + entry.d_un.d_val));
    }
  }
  return needed;
}

}  // namespace quib
