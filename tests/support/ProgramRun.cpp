// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/MediaFactory.h"

// The child gets the test process's environment, including the variables the tests set with
// setenv.
extern char** environ;

namespace quib::test {
namespace {

std::string ReadText(const std::string& name) {
  std::ostringstream text;
  text << std::ifstream(name, std::ios::binary).rdbuf();
  return text.str();
}

}  // namespace

TProgramRun RunProgram(std::vector<std::string> arguments, const std::function<void(pid_t child)>& whileRunning) {
  // The atomic counter gives each call its own .out and .err names, including a call made from
  // inside another call's whileRunning.
  static std::atomic<int> counter{0};
  const std::string stem = TempDir() + "program-" + std::to_string(++counter);
  const std::string out = stem + ".out", err = stem + ".err";
  std::vector<char*> argv;
  // argv points into arguments, which is taken by value, so the pointers stay valid through the
  // spawn.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output goes to files rather than pipes, so the child never blocks on a full pipe while the
  // parent waits.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  // argv[0] is used as a path, with no PATH search.
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("Cannot run " + arguments[0]);
  if (whileRunning) whileRunning(child);
  int status = 0;
  // The wait starts only after whileRunning has returned.
  if (waitpid(child, &status, 0) != child) throw std::runtime_error("Lost the child " + arguments[0]);
  TProgramRun run;
  // A child ended by a signal reports -1.
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadText(out);
  run.Err = ReadText(err);
  return run;
}

}  // namespace quib::test
