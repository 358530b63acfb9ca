// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>

#include "engine/runtime/NumberText.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Serializes the read-modify-write of a change within this process.
std::mutex WriteLock;

// Only blanks and tabs count as padding; Locate strips a line's trailing carriage return itself,
// so "\r\n" files read like "\n" files.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Folds case only for ASCII letters; a byte of 128 or more must match exactly, so names in UTF-8
// compare byte for byte, and names of different lengths never match.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y && !(x < 128 && y < 128 && std::tolower(x) == std::tolower(y))) return false;
  }
  return true;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Removes one pair only, and only when both ends hold the same quote: "'a'" gives a, "'a\"" stays
// as it is.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// Quotes a value that reading would otherwise change (outer blanks, outer quotes).
std::string Quoted(const std::string& value) {
  // A value with outer blanks or a matching pair of outer quotes is wrapped in double quotes so
  // ReadString's trim and unquote give it back whole: " x" is stored as "\" x\"", and "'a'" as
  // "\"'a'\"", which reads back as 'a'.
  if (Trim(value).size() != value.size() || Unquote(value).size() != value.size()) return '"' + value + '"';
  return value;
}

// Where a key is, or where it would go.
struct TLocation {
  bool SectionFound = false;
  bool KeyFound = false;
  std::size_t ValueBegin = 0;  // key found: the value's first character
  std::size_t ValueEnd = 0;    // key found: the end of its line, before the line break
  std::size_t InsertAt = 0;    // section found, key not: after the section's last non-blank line
};

// Scans line by line from after any UTF-8 byte order mark. Only the first section of the name is
// searched, and the scan stops at the next section header. Within it every non-blank line,
// comments included, moves InsertAt past itself, so a new key lands after the section's last line
// of text and before the blank lines that follow it.
TLocation Locate(const std::string& text, std::string_view section, std::string_view key) {
  TLocation at;
  bool inSection = false;
  std::size_t pos = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (pos < text.size()) {
    const auto feed = text.find('\n', pos);
    const std::size_t next = feed == std::string::npos ? text.size() : feed + 1;
    std::size_t end = feed == std::string::npos ? text.size() : feed;
    if (end > pos && text[end - 1] == '\r') --end;
    const std::string_view line = Trim(std::string_view(text).substr(pos, end - pos));
    if (line.starts_with('[')) {
      // Already inside the section and a new header starts: the section ends here, and InsertAt
      // keeps the place after its last non-blank line.
      if (inSection) break;
      const std::string_view name = Trim(line.substr(1, line.find(']') - 1));
      if (!at.SectionFound && SameName(name, section)) {
        at.SectionFound = inSection = true;
        at.InsertAt = next;
      }
    } else if (inSection && !line.empty()) {
      at.InsertAt = next;
      const auto equals = line.find('=');
      if (!line.starts_with(';') && equals != std::string_view::npos && SameName(Trim(line.substr(0, equals)), key)) {
        // The first '=' of the raw line is also the trimmed line's '=', since a key can hold no
        // '='; the value starts after it and its leading blanks, so a write keeps the key's own
        // spelling and the spacing before the value.
        std::size_t value = text.find('=', pos) + 1;
        while (value < end && (text[value] == ' ' || text[value] == '\t')) ++value;
        at.KeyFound = true;
        at.ValueBegin = value;
        at.ValueEnd = end;
        return at;
      }
    }
    pos = next;
  }
  return at;
}

// Appends the file's text; 0, or the errno of the failure (ENOENT: no such file).
int ReadFile(const std::string& fileName, std::string& text) {
  // Appends to text rather than replacing it; EINTR is retried, and any other read error ends the
  // loop and is returned after the descriptor is closed.
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int failure = 0;
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0) break;
    else if (errno != EINTR) {
      failure = errno;
      break;
    }
  }
  close(fd);
  return failure;
}

// The file's text for a reader; empty when it does not exist or cannot be read.
std::string ReadText(const std::string& fileName) {
  std::string text;
  // Any failure, a missing file included, gives empty text, so every key then reads as its
  // fallback.
  return ReadFile(fileName, text) == 0 ? text : std::string();
}

// The file a write changes: the target of a symbolic link rather than the link.
std::string WriteTarget(const std::string& fileName) {
  std::error_code error;
  // weakly_canonical resolves symbolic links in the part of the path that exists, so the later
  // rename replaces the link's target and the link itself stays in place.
  const std::filesystem::path target = std::filesystem::weakly_canonical(fileName, error);
  if (error) throw EIniFileError(Format("Cannot write %s: %s.", fileName.c_str(), error.message().c_str()));
  return target.string();
}

std::string LineBreakOf(const std::string& text) {
  const auto feed = text.find('\n');
  // The first line decides the break for every added line; a file with no line break yet, or no
  // text, gets "\n".
  return feed != std::string::npos && feed > 0 && text[feed - 1] == '\r' ? "\r\n" : "\n";
}

bool EndsWithBlankLine(const std::string& text) {
  // Starting the search at size - 2 skips the final line break, so the last line itself is tested:
  // for "a=1\n" it is "a=1", which is not blank.
  const auto feed = text.find_last_of('\n', text.size() - 2);
  const std::size_t from = feed == std::string::npos ? 0 : feed + 1;
  return Trim(std::string_view(text).substr(from)).find_first_not_of("\r\n") == std::string_view::npos;
}

std::string Changed(std::string text, const std::string& section, const std::string& key, const std::string& value) {
  const TLocation at = Locate(text, section, key);
  const std::string lineBreak = LineBreakOf(text);
  // The value runs to the end of its line, so any blanks or text after the old value on that line
  // go with it: "Volume = 10" becomes "Volume = 64".
  if (at.KeyFound) return text.replace(at.ValueBegin, at.ValueEnd - at.ValueBegin, value);
  std::string addition;
  std::size_t insertAt = at.InsertAt;
  if (!at.SectionFound) {
    insertAt = text.size();
    // A new section goes at the end of the file, set off by one blank line unless the file already
    // ends with one.
    if (!text.empty() && !EndsWithBlankLine(text)) addition = lineBreak;
    addition += '[' + section + ']' + lineBreak;
  }
  // A last line without a line break gets one first: appending k=v to "[A]\nx=1" gives
  // "[A]\nx=1\nk=v\n".
  if (insertAt > 0 && text[insertAt - 1] != '\n') addition = lineBreak + addition;
  addition += key + '=' + value + lineBreak;
  return text.insert(insertAt, addition);
}

void CheckName(const std::string& fileName, const std::string& section, const std::string& key,
               const std::string& value) {
  const auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
  if (hasBreak(section) || hasBreak(key) || hasBreak(value))
    throw EIniFileError(Format("Cannot store a line break in %s of [%s] in %s.", key.c_str(), section.c_str(),
                               fileName.c_str()));
  // A blank key, a key with '=' or a section with ']' could not be found again by Locate, so they
  // are refused before any file access.
  if (Trim(key).empty() || key.find('=') != std::string::npos || section.find(']') != std::string::npos)
    throw EIniFileError(Format("Invalid key %s of [%s] in %s.", key.c_str(), section.c_str(), fileName.c_str()));
}

// Writes the whole text to a new file; 0 or the errno of the failure.
int WriteNewFile(const std::string& fileName, const std::string& text, const struct stat* mode) {
  // O_EXCL makes creation fail with EEXIST rather than reuse a file of the same name; 0666 is
  // further reduced by the umask unless fchmod copies the old file's bits.
  const int fd = open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  // The old file's permission bits are copied before any text is written.
  int failure = mode && fchmod(fd, mode->st_mode & 07777) != 0 ? errno : 0;
  for (std::size_t done = 0; failure == 0 && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n >= 0) done += static_cast<std::size_t>(n);
    else if (errno != EINTR) failure = errno;
  }
  // A close failure is reported only when nothing failed before it, so the first error is the one
  // returned.
  if (close(fd) != 0 && failure == 0) failure = errno;
  return failure;
}

// Writes the text beside the file and renames it over the file, keeping the
// file's permissions; 0, or the errno of the failure.
int ReplaceFile(const std::string& fileName, const std::string& text) {
  static std::atomic<unsigned> counter{0};
  // The process id and a per-process counter give each write its own partial name, and keeping it
  // beside the file keeps the rename within one folder.
  const std::string partial = Format("%s.%d-%u.tmp", fileName.c_str(), static_cast<int>(getpid()), counter++);
  struct stat old;
  const bool existed = stat(fileName.c_str(), &old) == 0;
  int failure = WriteNewFile(partial, text, existed ? &old : nullptr);
  if (failure == 0 && rename(partial.c_str(), fileName.c_str()) != 0) failure = errno;
  // On any failure the partial file is removed and the original stays untouched.
  if (failure != 0) unlink(partial.c_str());
  return failure;
}

}  // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  const std::string text = ReadText(Name);
  const TLocation at = Locate(text, section, key);
  if (!at.KeyFound) return fallback;
  // The stored value is trimmed and then unquoted, the reverse of Quoted.
  return std::string(Unquote(Trim(std::string_view(text).substr(at.ValueBegin, at.ValueEnd - at.ValueBegin))));
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
  int value = 0;
  // The text goes through ParseNumber, and the fallback is returned only when it cannot be parsed.
  return ParseNumber(ReadString(section, key, ""), value) ? value : fallback;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  // The fallback becomes 1 or 0 for the integer read, so a missing key gives it back, "2" reads
  // true and text such as "yes" gives the fallback.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return Locate(ReadText(Name), section, key).KeyFound;
}

bool TIniFile::SectionExists(const std::string& section) const {
  // An empty key suffices; only SectionFound is used.
  return Locate(ReadText(Name), section, {}).SectionFound;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) const {
  // Names and value are checked before the lock is taken, so a refused write touches no file.
  CheckName(Name, section, key, value);
  // The lock is held over the read, the change and the replace, so two threads of this process
  // never write from the same old text and lose a change.
  std::lock_guard guard(WriteLock);
  const std::string target = WriteTarget(Name);
  // Only a missing file starts empty: one that cannot be read must not be replaced.
  std::string text;
  if (const int failure = ReadFile(target, text); failure != 0 && failure != ENOENT)
    throw EIniFileError(Format("Cannot read %s: %s.", Name.c_str(), std::strerror(failure)));
  if (const int failure = ReplaceFile(target, Changed(text, section, key, Quoted(value))); failure != 0)
    throw EIniFileError(Format("Cannot write %s: %s.", Name.c_str(), std::strerror(failure)));
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) const {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) const {
  WriteString(section, key, value ? "1" : "0");
}

}  // namespace quib
