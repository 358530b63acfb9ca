// SPDX-License-Identifier: GPL-2.0-or-later
// quib-transcode's converting mode, run as a program.

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "engine/runtime/PathUtils.h"
#include "tests/support/MediaFactory.h"
#include "tests/support/MediaReader.h"
#include "tests/support/ProgramRun.h"

namespace quib {
namespace {

// Only the length is set; every other clip property keeps its TClipSpec default.
test::TClipSpec Clip(double seconds) {
  test::TClipSpec spec;
  spec.Seconds = seconds;
  return spec;
}

TEST(TranscodeCli, ConvertsAndExitsWithZero) {
  const std::string output = test::TempDir() + "cli.mkv";
  // -I carries input options and -O output options, with several options separated by newlines.
  const test::TProgramRun run = test::RunProgram(
      {QUIB_TRANSCODE, "-I", "ss=1", "-i", test::Fixture(Clip(3), "avi"), "-O", "vcodec=mpeg4\nacodec=mp2", "-o", output});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  const test::TMediaReadout media = test::ReadMedia(output);
  // 50 frames, where the colon test gets 50 from a whole 2-second clip, shows that ss=1 dropped
  // the first of the 3 seconds.
  EXPECT_EQ(media.First(AVMEDIA_TYPE_VIDEO)->Frames, 50);
  EXPECT_EQ(media.First(AVMEDIA_TYPE_AUDIO)->Codec, "mp2");
  EXPECT_NE(run.Err.find("Stream mapping:"), std::string::npos);
  // Not a terminal: the progress reports are plain lines.
  EXPECT_NE(run.Err.find("% fps="), std::string::npos) << run.Err;
  // With stderr not a terminal, a carriage return would mean progress was being redrawn in place
  // instead of printed as lines.
  EXPECT_EQ(run.Err.find('\r'), std::string::npos);
}

TEST(TranscodeCli, JoinsSeveralInputsIntoOneOutput) {
  const std::string output = test::TempDir() + "cli-joined.mkv";
  const std::string clip = test::Fixture(Clip(2), "avi");
  const test::TProgramRun run = test::RunProgram(
      {QUIB_TRANSCODE, "-i", clip, "-i", clip, "-O", "vcodec=mpeg4\nacodec=mp2", "-o", output, "--join"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // Two 2-second inputs joined give 100 frames, twice the 50 of one such clip.
  EXPECT_EQ(test::ReadMedia(output).First(AVMEDIA_TYPE_VIDEO)->Frames, 100);
}

TEST(TranscodeCli, FailuresExitWithOneAndTheirMessage) {
  const std::string missing = test::TempDir() + "no-such-input.avi";
  const test::TProgramRun run = test::RunProgram({QUIB_TRANSCODE, "-i", missing, "-o", test::TempDir() + "x.avi"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find(missing + ": No such file or directory"), std::string::npos) << run.Err;
  // A failed run must leave no output file behind.
  EXPECT_FALSE(FileExists(test::TempDir() + "x.avi"));
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  // The search resumes one character after each match, so overlapping matches are counted too.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(TranscodeCli, RefusalsAndFailuresArePrintedOnce) {
  const std::string input = test::TempDir() + "cli-own.avi";
  std::filesystem::copy_file(test::Fixture(Clip(1), "avi"), input, std::filesystem::copy_options::overwrite_existing);
  const std::int64_t size = FileSizeOf(input);
  const struct {
    std::string Output, Options, Message;
  } kCases[] = {
      {input, "", input + ": the output is the same file as input #0"},
      {test::TempDir() + "cli-bad-size.mp4", "vcodec=libx264\ns=99x99", "Error while opening encoder"},
      {test::TempDir() + "cli-unknown.avi", "foo=bar", "Invalid value \"bar\" for option \"foo\""},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Message);
    const test::TProgramRun run = test::RunProgram({QUIB_TRANSCODE, "-i", input, "-O", row.Options, "-o", row.Output});
    EXPECT_EQ(run.ExitCode, 1);
    // Exactly one occurrence: a message printed by two layers would count 2 here.
    EXPECT_EQ(Occurrences(run.Err, row.Message), 1) << run.Err;
    // The input keeps its size in every case, including the one where the output names the input
    // itself.
    EXPECT_EQ(FileSizeOf(input), size);
    // When the output is the input, the file exists by design, so only the other cases check for
    // absence.
    if (row.Output != input) {
      EXPECT_FALSE(FileExists(row.Output));
    }
  }
}

TEST(TranscodeCli, StopSignalsStopAndStillFinishTheOutput) {
  constexpr std::int64_t kWrittenBytes = 1;  // the first full write buffer, with pictures in it
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string output = test::TempDir() + "interrupted-" + std::to_string(signal) + ".avi";
    const test::TProgramRun run = test::RunProgram(
        {QUIB_TRANSCODE, "-I", "re", "-i", test::Fixture(Clip(10), "avi"), "-O", "acodec=mp2", "-o", output},
        [&](pid_t child) {
          // Stopped once pictures reached the file, not after a set time.
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
          while (FileSizeOf(output) < kWrittenBytes && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          // Sent in the callback while the child runs, after the file reached kWrittenBytes or the
          // deadline passed.
          kill(child, signal);
        });
    // Stopping by signal still exits with 1, even though the output is finished.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("Stopped before the end of the input"), std::string::npos) << run.Err;
    const test::TMediaReadout media = test::ReadMedia(output);
    EXPECT_GT(media.First(AVMEDIA_TYPE_VIDEO)->Frames, 0);
    // At 50 frames per 2 seconds, the whole 10-second clip would give 250 frames. Fewer than 200
    // shows the run stopped early, and more than 0 shows the written part is readable.
    EXPECT_LT(media.First(AVMEDIA_TYPE_VIDEO)->Frames, 200);
  }
}

// The names look like protocol prefixes, but as relative names they must open and create plain
// files in the working directory.
TEST(TranscodeCli, RelativeNamesWithAColonAreFiles) {
  const std::string folder = test::TempDir() + "colons/";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(test::Fixture(Clip(2), "avi"), folder + "pipe:0.avi");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const test::TProgramRun run =
      test::RunProgram({QUIB_TRANSCODE, "-i", "pipe:0.avi", "-O", "vcodec=mpeg4\nacodec=mp2", "-o", "http:x:9.mkv"});
  // Restores the working directory before any expectation, so later tests run in the original one.
  // The output is then read through its full folder path.
  std::filesystem::current_path(previous);
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(test::ReadMedia(folder + "http:x:9.mkv").First(AVMEDIA_TYPE_VIDEO)->Frames, 50);
}

}  // namespace
}  // namespace quib
