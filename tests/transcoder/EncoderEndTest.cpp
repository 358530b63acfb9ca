// SPDX-License-Identifier: GPL-2.0-or-later
#include <string>

#include <gtest/gtest.h>

#include "tests/support/MediaReader.h"
#include "tests/transcoder/RunFixture.h"

namespace quib {
namespace {

constexpr const char* kAv1 = "vcodec=libsvtav1<CRLF>vpre=libsvtav1-realtime<CRLF>";
constexpr const char* kNoFrame =
    "No frame reached the output: the input has no decodable stream, or the start lies beyond its end";

// The AV1 encoder of this build never returns when it is ended or closed
// before its first picture; these runs must end all the same.
TEST_F(RunTest, AnAv1RunThatGetsNoPictureEnds) {
  const struct {
    const char* Options;
    bool Stopped;
    const char* Error;
  } kCases[] = {
      {"ss=30", false, kNoFrame},
      {"vframes=0<CRLF>an", false, kNoFrame},
      {"t=0", false, kNoFrame},
      {"an", true, ""},
  };
  const std::string input = test::Fixture(test::SizedClip(1, 320, 240), "avi");
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Options);
    Job.InitContext();
    Configure({{"", input}}, {{std::string(kAv1) + row.Options, Out("no-picture.mp4")}});
    Job.BreakRequested = row.Stopped;
    EXPECT_EQ(Run(), row.Error);
    Job.ClearContext();
  }
  Job.InitContext();
  Configure({{"", input}}, {{std::string(kAv1) + "an", Out("after-no-picture.mp4")}});
  ASSERT_EQ(Run(), "");
  Job.ClearContext();
  const test::TMediaReadout media = test::ReadMedia(Out("after-no-picture.mp4"));
  const test::TStreamReadout* video = media.First(AVMEDIA_TYPE_VIDEO);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->Codec, "av1");
  EXPECT_EQ(video->Frames, 25);
}

// A run that fails after its first pictures still tells the encoder the end
// before closing it, so the encoder has nothing to complain about.
TEST_F(RunTest, AnAv1RunThatFailsMidwayEndsItsEncoderQuietly) {
  test::TClipSpec spec = test::SizedClip(1, 320, 240);
  spec.Seconds = 3;
  const std::string damaged = DamagedCopy(test::Fixture(spec, "avi"), "damaged-for-av1.avi", 0.5);
  Configure({{"", damaged}}, {{std::string(kAv1) + "an<CRLF>xerror", Out("failed-midway.mp4")}});
  testing::internal::CaptureStderr();
  const std::string error = Run();
  Job.ClearContext();
  const std::string terminal = testing::internal::GetCapturedStderr();
  EXPECT_EQ(error.rfind("Error while decoding stream #0.", 0), 0u) << error;
  EXPECT_EQ(terminal.find("without sending EOS"), std::string::npos) << terminal;
}

}  // namespace
}  // namespace quib
