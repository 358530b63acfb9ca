// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/ConversionItem.h"

#include <algorithm>
#include <limits>

namespace quib {

TlvFilesRecord NewFilesRecord(const std::string& sourceFile, const std::string& destinationFile,
                              std::int64_t durationUs, const std::string& zoomMode) {
  TlvFilesRecord item;
  item.SourceFile = sourceFile;
  item.DestinationFile = destinationFile;
  // An unknown negative duration becomes 0, and division truncates, so 2 500 000 µs gives 2
  // seconds.
  const std::int64_t seconds = std::max<std::int64_t>(durationUs, 0) / 1000000;
  item.DurationSeconds = static_cast<std::int32_t>(
      std::min<std::int64_t>(seconds, std::numeric_limits<std::int32_t>::max()));
  item.ZoomMode = zoomMode;
  return item;
}

std::int64_t ConvertedLength(const TlvFilesRecord& item) {
  // A positive trim length is returned as it is, whatever the duration.
  if (item.TrimLength > 0) return item.TrimLength;
  // Otherwise the result is whole seconds in µs minus the trim start, never below 0. For example,
  // 10 s with a start of 3 000 000 gives 7 000 000.
  return std::max<std::int64_t>(static_cast<std::int64_t>(item.DurationSeconds) * 1000000 - item.TrimStart, 0);
}

}  // namespace quib
