// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Progress lines of several things at once. On a terminal the lines stay at
// the bottom and rewrite themselves; other text is written after Clear and
// the lines come back below it. Elsewhere each text shown is a line of its own.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace quib {

class TProgressBlock {
public:
  explicit TProgressBlock(std::FILE* stream);

  bool OnTerminal() const { return Terminal; }
  // The key's line (a new key adds one at the bottom) with the text.
  void Show(int key, const std::string& text);
  // Drops the key's line; the block shrinks when it is next drawn.
  void Remove(int key);
  // Wipes the lines from the screen, so that other text takes their place.
  void Clear();

private:
  void Draw(bool withLines);

  std::FILE* Stream;
  bool Terminal;
  std::vector<std::pair<int, std::string>> Lines;  // key, text; in the order they came
  int Drawn = 0;                                   // lines on the screen now
};

}  // namespace quib
