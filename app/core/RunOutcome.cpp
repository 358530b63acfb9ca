// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/RunOutcome.h"

namespace quib {

std::string EndedCellText(const std::string& lastCell, bool failed) {
  // An empty last cell means no percentage was ever shown, so "0%" is used instead: "45%" with
  // failed gives "45% failed", and "" without it gives "0% stopped".
  return (lastCell.empty() ? std::string("0%") : lastCell) + (failed ? " failed" : " stopped");
}

std::string RunSummaryText(int converted, int notFinished) {
  std::string text = std::to_string(converted) + (converted == 1 ? " file converted" : " files converted");
  // Only a positive count adds the failed part, and it never changes to a plural form: 1 and 0
  // give "1 file converted".
  if (notFinished > 0) text += ", " + std::to_string(notFinished) + " failed";
  return text;
}

}  // namespace quib
