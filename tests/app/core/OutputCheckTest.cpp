// SPDX-License-Identifier: GPL-2.0-or-later
// Converted files read back: what a file must hold to count as converted.

#include <gtest/gtest.h>

#include "app/core/OutputCheck.h"
#include "engine/probe/AVProbe.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/NoTime.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/MediaFactory.h"

namespace quib {
namespace {

// A 4 s clip with the streams asked for, in a container that takes them.
std::string FourSeconds(bool video, bool audio) {
  // A clip with video goes into avi and a sound-only clip into wav.
  return test::Fixture(test::ClipWith(4, video, audio), video ? "avi" : "wav");
}

// The FFmpeg libraries load first. A length within tolerance passes (4.9 s against 4.0 s), and -1
// skips the length check. 5.2 s and 2.0 s fail, a missing stream fails, and a file that cannot be
// opened fails with a message that starts with the expected prefix.
TEST(OutputCheck, TheFileMustOpenHoldItsStreamsAndLastLongEnough) {
  ASSERT_TRUE(FFLoader().LoadLibraries(ConverterLibraries));
  const std::string both = FourSeconds(true, true);
  const std::string sound = FourSeconds(false, true);
  const std::string text = test::FreshFolder() + "notes.avi";
  test::WriteText(text, "not a video\n");
  const struct {
    std::string File;
    TExpectedOutput Expected;
    std::string Problem;  // empty: passes
  } kCases[] = {
      {both, {true, true, 4000000}, ""},
      {both, {true, true, 4900000}, ""},  // within 1 s
      {both, {true, true, -1}, ""},       // length not known: not checked
      {both, {true, true, 5200000}, "output lasts 4.0 s, expected 5.2 s"},
      {both, {true, true, 2000000}, "output lasts 4.0 s, expected 2.0 s"},
      {sound, {false, true, 4000000}, ""},
      {sound, {true, true, 4000000}, "the output holds no video stream"},
      {FourSeconds(true, false), {true, true, 4000000}, "the output holds no audio stream"},
      {text, {true, true, 4000000}, "the output cannot be read back: "},
  };
  for (const auto& row : kCases) {
    const std::string problem = OutputProblem(row.File, row.Expected);
    if (row.Problem.empty())
      EXPECT_EQ(problem, "") << row.File << " " << row.Expected.DurationUs;
    else
      EXPECT_EQ(problem.rfind(row.Problem, 0), 0u) << problem;
  }
}

// The expected streams are those the source has and the output does not disable. Length is the
// source's 4 s less the start, capped by RecordingTime. Start 1 s gives 3 s; start 1 s with length
// 2 s gives 2 s; start 3 s with length 2 s leaves only 1 s.
TEST(OutputCheck, TheExpectationFollowsTheSourceAndTheTrim) {
  ASSERT_TRUE(FFLoader().LoadLibraries(ConverterLibraries));
  const struct {
    bool Video, Audio;          // of the source
    bool DisableVideo, DisableAudio;
    std::int64_t Start, Length;  // µs; kNoTime: none
    TExpectedOutput Expected;
  } kCases[] = {
      {true, true, false, false, kNoTime, kNoTime, {true, true, 4000000}},
      {true, true, true, false, kNoTime, kNoTime, {false, true, 4000000}},
      {true, true, false, true, 1000000, kNoTime, {true, false, 3000000}},
      {false, true, false, false, 1000000, 2000000, {false, true, 2000000}},
      {true, false, false, false, 3000000, 2000000, {true, false, 1000000}},
  };
  for (const auto& row : kCases) {
    TAVProbe source;
    ASSERT_TRUE(source.LoadFile(FourSeconds(row.Video, row.Audio)));
    TInputOptions input;
    input.StartTime = row.Start;
    TOutputOptions output;
    output.DisableVideo = row.DisableVideo;
    output.DisableAudio = row.DisableAudio;
    output.RecordingTime = row.Length;
    const TExpectedOutput expected = ExpectedOutputOf(source, input, output);
    EXPECT_EQ(expected.Video, row.Expected.Video);
    EXPECT_EQ(expected.Audio, row.Expected.Audio);
    // A 50 ms slack lets the probed clip length differ slightly from 4 s.
    EXPECT_NEAR(expected.DurationUs, row.Expected.DurationUs, 50000);
  }
  // The tolerance is 1 s for a 10 s output and 2 s for 100 s.
  EXPECT_EQ(DurationToleranceUs(10000000), 1000000);
  EXPECT_EQ(DurationToleranceUs(100000000), 2000000);
}

}  // namespace
}  // namespace quib
