// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the task list and the desktop are told of tasks that did not finish
// and of a whole run.

#include <string>

namespace quib {

// The "Progress" cell of a task that failed or was stopped: its last
// percentage ("0%" when none was shown) followed by " failed" or " stopped".
std::string EndedCellText(const std::string& lastCell, bool failed);

// The notification at the end of a run: "3 files converted", and ", 1 failed"
// when any did not finish.
std::string RunSummaryText(int converted, int notFinished);

}  // namespace quib
