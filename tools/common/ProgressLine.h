// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The command-line programs' progress line. On a terminal it is one line
// that rewrites itself with each text shown; elsewhere each text is a line of
// its own.

#include <cstdio>
#include <string>

namespace quib {

class TProgressLine {
public:
  explicit TProgressLine(std::FILE* stream);

  bool OnTerminal() const { return Terminal; }
  void Show(const std::string& text);
  // Ends a rewritten line, so that other text starts on a line of its own.
  void Break();

private:
  std::FILE* Stream;
  bool Terminal;
  bool Open = false;  // a rewritten line waits for its line break
};

// "[###-----]": 30 marks, as many filled as the percentage gives (none when
// it is unknown, below 0).
std::string ProgressBar(int percent);

}  // namespace quib
