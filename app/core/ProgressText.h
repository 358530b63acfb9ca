// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the task list and the progress window show of a running conversion.

#include <cstdint>
#include <string>

namespace quib {

// Whole percent of the output written; -1 when the length is not known.
int ProgressPercent(std::int64_t currentDurationUs, std::int64_t totalDurationUs);
// "42%", or "" when the percentage is not known.
std::string ProgressCellText(int percent);
std::string SecondsLabel(std::int64_t microseconds);  // "12 Second"
std::string SizeLabel(std::int64_t bytes);            // "345 kb"
std::string TaskCounterLabel(int taskIndex, int taskCount);  // "[2/5]"
// The source path as the progress window shows it: up to 50 characters as
// they are, longer ones as their first 44 characters, ".." and the extension.
// Characters are counted in UTF-8 and never cut in half.
std::string ShortCaption(const std::string& caption);

}  // namespace quib
