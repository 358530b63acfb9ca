// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Runs one of the project's programs as a child process and collects what it
// printed and how it ended.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace quib::test {

struct TProgramRun {
  int ExitCode = -1;   // -1 when it did not exit normally
  std::string Out;
  std::string Err;
};

// arguments[0] is the program's path. whileRunning, when given, is called
// with the child's process id before the run is waited for.
TProgramRun RunProgram(std::vector<std::string> arguments,
                       const std::function<void(pid_t child)>& whileRunning = {});

}  // namespace quib::test
