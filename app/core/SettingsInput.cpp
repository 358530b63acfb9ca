// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/SettingsInput.h"

#include <cctype>

#include "app/core/ChoiceValues.h"
#include "engine/runtime/NumberText.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

constexpr char kBackspace = '\b';

// The char is cast to unsigned char first because std::isdigit is undefined for negative values
// other than EOF.
bool IsDigit(char key) { return std::isdigit(static_cast<unsigned char>(key)) != 0; }

// Whole numbers of up to nine digits, so any of them fits an int.
bool ReadWhole(const std::string& text, long& value) {
  // A leading sign is not counted toward the nine characters, so "-123456789" passes the length
  // test and "1234567890" fails it before parsing.
  const bool signed_ = text.starts_with('-') || text.starts_with('+');
  return text.size() - signed_ <= 9 && ParseNumber(text, value);
}

// Halves with truncation toward zero and then doubles, so an odd value loses one in magnitude: 7
// gives 6 and -7 gives -6, while -1, 0 and 1 all give 2.
long EvenTowardZero(long value) { return value / 2 == 0 ? 2 : 2 * (value / 2); }

}  // namespace

bool IsAsSourceText(const std::string& text) { return Lower(text).find(kAsSource) != std::string::npos; }

bool IsWholeNumberText(const std::string& text) {
  long value;
  return ReadWhole(text, value);
}

bool IsDecimalText(const std::string& text) {
  double value;
  return ParseNumber(text, value);
}

bool FrameSizeKeyAccepted(const std::string& text, char key) {
  if (text.empty()) return true;
  if (key == kBackspace || IsDigit(key)) return true;
  // A second "x" is refused, so typing keeps at most one separator in the box.
  return key == 'x' && text.find('x') == std::string::npos;
}

bool NumberKeyAccepted(char key) { return key == kBackspace || IsDigit(key); }

TFrameSizeResult CheckFrameSize(const std::string& text) {
  if (IsAsSourceText(text)) return {fsAccepted, {}};
  const std::size_t x = text.rfind('x');
  long width, height;
  if (x == std::string::npos || !ReadWhole(text.substr(0, x), width) || !ReadWhole(text.substr(x + 1), height))
    return {fsInvalid, {}};
  // Both sides even and nonzero keeps the text as typed; otherwise both sides are rewritten, so
  // "721x480" gives "720x480" and "0x480" gives "2x480".
  if (width % 2 == 0 && height % 2 == 0 && width != 0 && height != 0) return {fsAccepted, {}};
  return {fsCorrected, std::to_string(EvenTowardZero(width)) + "x" + std::to_string(EvenTowardZero(height))};
}

std::string FrameSizeCorrectionText(const std::string& corrected) {
  return "Frame Size must be a multiple of 2.\nThe correct value:" + corrected;
}

}  // namespace quib
