// quib-transcode --info, run as a program.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/probe/AVProbe.h"
#include "tests/probe/ProbeClips.h"

// The child gets this process's environment, including the TZ the info text depends on.
extern char** environ;

namespace quib {
namespace {

// ExitCode stays -1 when the program could not be started or did not exit normally.
struct TRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

std::string ReadText(const std::string& name) {
  std::ostringstream text;
  text << std::ifstream(name, std::ios::binary).rdbuf();
  return text.str();
}

// Prepends the program path as argv[0] and sends stdout and stderr to fixed files in the temp
// directory, truncated on each run. It then waits for the child and reads both files back. Since
// the files are shared, runs must not overlap.
TRun RunTranscode(std::vector<std::string> arguments) {
  const std::string out = test::TempDir() + "transcode.out";
  const std::string err = test::TempDir() + "transcode.err";
  arguments.insert(arguments.begin(), QUIB_TRANSCODE);
  std::vector<char*> argv;
  // argv points into the strings of arguments, which is taken by value so data() is writable.
  // Those strings must stay alive until posix_spawn returns.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  TRun run;
  int status = 0;
  if (spawned != 0 || waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "cannot run " << argv[0];
    return run;
  }
  // A child killed by a signal reports -1, which no case expects.
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadText(out);
  run.Err = ReadText(err);
  return run;
}

TEST(TranscodeInfo, PrintsTheDescriptionOfAFile) {
  std::setlocale(LC_ALL, "C");
  // The name holds non-ASCII bytes and a space. Under the C locale, the test checks that the
  // program still finds the file and prints its name unchanged.
  const std::string name = test::TempDir() + "\xC3\xA9t\xC3\xA9 clip.mp4";
  std::filesystem::copy_file(test::Fixture(test::TaggedMp4(), "mp4"), name,
                             std::filesystem::copy_options::overwrite_existing);
  TAVProbe probe;
  ASSERT_TRUE(probe.LoadFile(name));

  const TRun run = RunTranscode({"--info", name});
  EXPECT_EQ(run.ExitCode, 0);
  // The program's output must match the in-process prober's text byte for byte.
  EXPECT_EQ(run.Out, probe.GetInfoText());
  EXPECT_EQ(run.Err, "");
}

TEST(TranscodeInfo, AFileThatCannotBeProbedFailsWithItsReason) {
  const std::string missing = test::TempDir() + "missing.avi";
  const TRun run = RunTranscode({"--info", missing});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  // A probe failure exits with 1, writes nothing to stdout, and puts the reason plus a newline on
  // stderr.
  EXPECT_EQ(run.Err, missing + ": No such file or directory\n");
}

TEST(TranscodeInfo, OtherUsageShowsHowToCallIt) {
  const std::vector<std::string> kCases[] = {
      {},
      {"--info"},
      {"--info", "a.avi", "b.avi"},
      {"--bogus", "a.avi"},
      {"a.avi"},
      {"-i", "a.avi"},
      {"-o", "b.avi"},
      {"-i", "a.avi", "-o", "b.avi", "-O"},
      {"-I", "an", "-o", "b.avi"},
      {"--join", "-i", "a.avi", "-o", "b.avi"},
  };
  for (const auto& arguments : kCases) {
    const TRun run = RunTranscode(arguments);
    EXPECT_EQ(run.ExitCode, 2) << arguments.size();
    EXPECT_EQ(run.Out, "");
    // rfind at position 0 tests for a prefix: each bad argument list must exit with 2 and start
    // stderr with the usage text.
    EXPECT_EQ(run.Err.rfind("Usage:\n  quib-transcode --info FILE\n  quib-transcode [-v LEVEL] { [-I OPTIONS] -i INPUT }...", 0), 0u);
  }
}

}  // namespace
}  // namespace quib
