// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/common/ProgressBlock.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Columns of the terminal; a line as wide would wrap and push the block down.
std::size_t TerminalWidth(std::FILE* stream) {
  constexpr std::size_t kCommonWidth = 80;
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kCommonWidth;
}

}  // namespace

TProgressBlock::TProgressBlock(std::FILE* stream) : Stream(stream), Terminal(isatty(fileno(stream)) == 1) {}

void TProgressBlock::Show(int key, const std::string& text) {
  if (!Terminal) {
    std::fprintf(Stream, "%s\n", text.c_str());
    return;
  }
  const auto line = std::find_if(Lines.begin(), Lines.end(), [key](const auto& entry) { return entry.first == key; });
  if (line == Lines.end())
    Lines.emplace_back(key, text);
  else
    line->second = text;
  Draw(true);
}

void TProgressBlock::Remove(int key) {
  Lines.erase(std::remove_if(Lines.begin(), Lines.end(), [key](const auto& entry) { return entry.first == key; }),
              Lines.end());
}

void TProgressBlock::Clear() {
  if (Terminal && Drawn > 0) Draw(false);
}

// Back to the first line drawn, then the lines, then nothing below them.
void TProgressBlock::Draw(bool withLines) {
  std::string out = "\r";
  if (Drawn > 1) out += "\x1b[" + std::to_string(Drawn - 1) + "A";
  Drawn = 0;
  const std::size_t width = TerminalWidth(Stream) - 1;
  for (std::size_t i = 0; withLines && i < Lines.size(); ++i)
    out += (Drawn++ ? "\n" : "") + CutUtf8(Lines[i].second, width) + "\x1b[K";
  out += "\x1b[J";
  std::fputs(out.c_str(), Stream);
  std::fflush(Stream);
}

}  // namespace quib
