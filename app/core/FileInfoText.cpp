// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/FileInfoText.h"

#include <filesystem>

#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; every other byte starts a character.
bool StartsCharacter(unsigned char byte) { return (byte & 0xC0) != 0x80; }

std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += StartsCharacter(static_cast<unsigned char>(c));
  return count;
}

// The loop stops at the lead byte of the character with index count, so exactly count characters
// are kept; shorter text is kept whole.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t seen = 0; end < text.size(); ++end) {
    if (StartsCharacter(static_cast<unsigned char>(text[end])) && seen++ == count) break;
  }
  return text.substr(0, end);
}

}  // namespace

std::string FileInfoName(const std::string& path) {
  if (CharacterCount(path) < 46) return path;
  // For example, a 50-character path ending in ".mp4" becomes its first 40 characters, "..",
  // ".mp4" and two blanks.
  return FirstCharacters(path, 40) + ".." + std::filesystem::path(path).extension().string() + "  ";
}

std::string FileInfoDuration(std::int64_t microseconds) {
  // %.3lld pads the milliseconds to three digits, so 125040000 gives "125.040".
  return Format("%lld.%.3lld Second", static_cast<long long>(microseconds / 1000000),
                static_cast<long long>((microseconds / 1000) % 1000));
}

std::string AudioFormatOf(const std::string& description) {
  const std::size_t start = description.find("Audio: ");
  if (start == std::string::npos) return {};
  const std::size_t from = start + 7;
  // With no comma, find returns npos, and the length still runs past the end, so the rest of the
  // text is taken.
  return description.substr(from, description.find(',', from) - from);
}

}  // namespace quib
