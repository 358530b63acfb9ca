// SPDX-License-Identifier: GPL-2.0-or-later
// quib-transcode --info, run as a program.

#include <clocale>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/probe/AVProbe.h"
#include "tests/probe/ProbeClips.h"
#include "tests/support/ProgramRun.h"

namespace quib {
namespace {

using TRun = test::TProgramRun;

// Takes the arguments by value and puts the program path QUIB_TRANSCODE in front as argv[0], so
// the cases list only what follows the program name and the caller's vector is left as it was.
TRun RunTranscode(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), QUIB_TRANSCODE);
  return test::RunProgram(arguments);
}

TEST(TranscodeInfo, PrintsTheDescriptionOfAFile) {
  // Runs under the C locale with a name holding non-ASCII bytes, so handling the name in both the
  // program and the probe cannot depend on a UTF-8 locale.
  std::setlocale(LC_ALL, "C");
  const std::string name = test::TempDir() + "\xC3\xA9t\xC3\xA9 clip.mp4";
  std::filesystem::copy_file(test::Fixture(test::TaggedMp4(), "mp4"), name,
                             std::filesystem::copy_options::overwrite_existing);
  // The in-process probe of the same copy gives the expected text, so stdout must match the
  // library's description byte for byte.
  TAVProbe probe;
  ASSERT_TRUE(probe.LoadFile(name));

  const TRun run = RunTranscode({"--info", name});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, probe.GetInfoText());
  EXPECT_EQ(run.Err, "");
}

TEST(TranscodeInfo, AFileThatCannotBeProbedFailsWithItsReason) {
  const std::string missing = test::TempDir() + "missing.avi";
  const TRun run = RunTranscode({"--info", missing});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  // A failed probe writes only "name: reason" and a newline to stderr and exits with 1.
  EXPECT_EQ(run.Err, missing + ": No such file or directory\n");
}

TEST(TranscodeInfo, OtherUsageShowsHowToCallIt) {
  // Every malformed call exits with 2, leaves stdout empty and starts stderr with the two usage
  // lines.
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
      {"-v", "loud", "-i", "a.avi", "-o", "b.avi"},
  };
  for (const auto& arguments : kCases) {
    const TRun run = RunTranscode(arguments);
    // The argument count tags the failing case, since the vector itself is not printed.
    EXPECT_EQ(run.ExitCode, 2) << arguments.size();
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.rfind("Usage: quib-transcode --info FILE\n  or:  quib-transcode [-v LEVEL] { [-I OPTIONS] -i INPUT }...", 0), 0u);
  }
}

}  // namespace
}  // namespace quib
