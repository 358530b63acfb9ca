// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A classic INI file, read and written key by key:
// - every call reads the file again, so a value written by anyone is seen by
//   the next read; nothing is cached;
// - section and key names match without regard to (ASCII) case; the first
//   section and the first key of a name win;
// - a missing file, section or key reads as the default; an empty value reads
//   as empty; values are trimmed and one pair of matching quotes is removed;
// - a write changes only the line of its key, or adds the key to the end of
//   its section, or adds the section to the end of the file; every other
//   line, comment, blank and the order stay as they were.
// Writes replace the file in one step (a new file renamed over the old one),
// so a reader never sees half a file; a symbolic link keeps pointing at the
// file it names, which is the one replaced. A file that exists but cannot be
// read reads as defaults, and is never written over.

#include <stdexcept>
#include <string>

namespace quib {

// A value that could not be stored; the message names the file and the reason.
class EIniFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TIniFile {
public:
  explicit TIniFile(std::string fileName) : Name(std::move(fileName)) {}

  const std::string& FileName() const { return Name; }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
  // The whole (trimmed) text as a decimal integer; anything else gives the fallback.
  int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
  // An integer other than 0 is true.
  bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  bool SectionExists(const std::string& section) const;

  // Raise EIniFileError when the file cannot be read (other than because it
  // does not exist yet) or written, or a name or value holds a line break.
  void WriteString(const std::string& section, const std::string& key, const std::string& value) const;
  void WriteInteger(const std::string& section, const std::string& key, int value) const;
  void WriteBool(const std::string& section, const std::string& key, bool value) const;  // "1" or "0"

private:
  std::string Name;
};


}  // namespace quib
