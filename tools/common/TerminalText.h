// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Text from outside the program (file names, library messages) as the
// command-line programs print it: a name may hold line breaks or terminal
// control sequences, which must neither split a report line nor drive the
// terminal.

#include <string>

namespace quib {

// Control characters as C escapes ("\n", "\t", "\x1b", "\\" for a backslash);
// C1 controls (U+0080..U+009F) as "\u0085". Other text, UTF-8 included, is
// kept as it is.
std::string EscapedForTerminal(const std::string& text);

}  // namespace quib
