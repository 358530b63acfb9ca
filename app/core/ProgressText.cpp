// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/ProgressText.h"

#include <algorithm>

namespace quib {
namespace {

// Where the UTF-8 text's character of the given index starts; the text's size
// when it has no more characters. Continuation bytes are counted with the
// character they continue.
std::size_t CharacterStart(const std::string& text, std::size_t index) {
  for (std::size_t at = 0; at < text.size(); ++at)
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && index-- == 0) return at;
  return text.size();
}

}  // namespace

int ProgressPercent(std::int64_t currentDurationUs, std::int64_t totalDurationUs) {
  if (totalDurationUs <= 0) return -1;
  return static_cast<int>(std::clamp<std::int64_t>(currentDurationUs * 100 / totalDurationUs, 0, 100));
}

std::string ProgressCellText(int percent) { return percent < 0 ? std::string() : std::to_string(percent) + "%"; }

std::string SecondsLabel(std::int64_t microseconds) {
  return std::to_string(std::max<std::int64_t>(0, microseconds) / 1000000) + " Second";
}

std::string SizeLabel(std::int64_t bytes) { return std::to_string(bytes / 1000) + " kb"; }

std::string TaskCounterLabel(int taskIndex, int taskCount) {
  return "[" + std::to_string(taskIndex + 1) + "/" + std::to_string(taskCount) + "]";
}

std::string ShortCaption(const std::string& caption) {
  if (CharacterStart(caption, 50) == caption.size()) return caption;
  const auto slash = caption.rfind('/');
  const auto dot = caption.rfind('.');
  const std::string extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? caption.substr(dot) : "";
  return caption.substr(0, CharacterStart(caption, 44)) + ".." + extension;
}

}  // namespace quib
