// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/common/ProgressLine.h"

#include <unistd.h>

#include <algorithm>

namespace quib {

TProgressLine::TProgressLine(std::FILE* stream) : Stream(stream), Terminal(isatty(fileno(stream)) == 1) {}

void TProgressLine::Show(const std::string& text) {
  if (!Terminal) {
    std::fprintf(Stream, "%s\n", text.c_str());
    return;
  }
  // Back to the start of the line; what a longer text left is cleared.
  std::fprintf(Stream, "\r%s\x1b[K", text.c_str());
  std::fflush(Stream);
  Open = true;
}

void TProgressLine::Break() {
  if (!Open) return;
  std::fputc('\n', Stream);
  Open = false;
}

std::string ProgressBar(int percent) {
  constexpr int kWidth = 30;
  const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
  return "[" + std::string(filled, '#') + std::string(kWidth - filled, '-') + "]";
}

}  // namespace quib
