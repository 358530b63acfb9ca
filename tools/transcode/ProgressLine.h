#pragma once
// quib-transcode's progress display: on a terminal one line with a bar that
// rewrites itself; otherwise one plain line per report.

#include <cstdio>
#include <string>

#include "engine/component/DEVevuzUZU.h"

namespace quib {

// The text of a report: percentage (and the bar) when the total duration is
// known, frames per second with video, size, bit rate and time reached.
std::string ProgressText(const TProgressInfo& info, bool withBar);

class TProgressLine {
public:
  explicit TProgressLine(std::FILE* stream);

  void Show(const TProgressInfo& info);
  // Ends a rewritten line, so that other text starts on a line of its own.
  void Break();

private:
  std::FILE* Stream;
  bool Terminal;
  std::size_t Shown = 0;  // length of the line being rewritten; 0 when none
};

}  // namespace quib
