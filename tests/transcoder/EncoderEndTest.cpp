#include <string>

#include <gtest/gtest.h>

#include "tests/support/MediaReader.h"
#include "tests/transcoder/RunFixture.h"

namespace quib {
namespace {

constexpr const char* kAv1 = "vcodec=libsvtav1<CRLF>vpre=libsvtav1-realtime<CRLF>";
constexpr const char* kNoFrame =
    "No frame reached the output: the input has no decodable stream, or the start lies beyond its end";

test::TClipSpec SmallClip() {
  test::TClipSpec spec;
  spec.Seconds = 1;
  spec.Width = 320;
  spec.Height = 240;
  return spec;
}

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
      {"an", true, ""},
  };
  const std::string input = test::Fixture(SmallClip(), "avi");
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
  const test::TStreamReadout* video = test::ReadMedia(Out("after-no-picture.mp4")).First(AVMEDIA_TYPE_VIDEO);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->Codec, "av1");
  EXPECT_EQ(video->Frames, 25);
}

}  // namespace
}  // namespace quib
