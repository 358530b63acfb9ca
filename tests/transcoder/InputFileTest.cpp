// SPDX-License-Identifier: GPL-2.0-or-later
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/runtime/PathUtils.h"
#include "engine/transcoder/FFmpeg.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaFactory.h"

namespace quib {
namespace {

// Uses the spec's defaults for everything but length and size.
test::TClipSpec Clip(double seconds, int width = 320, int height = 240) {
  test::TClipSpec spec;
  spec.Seconds = seconds;
  spec.Width = width;
  spec.Height = height;
  return spec;
}

class InputFileTest : public testing::Test {
protected:
  void SetUp() override { Job.InitContext(); }
  TCustomFFmpeg Job;
};

// Opening the input fills Settings from its streams: 720/576 gives an aspect of 1.25.
// TotalDuration is about 1000000 for 1 s, within 50000.
TEST_F(InputFileTest, StreamsSetTheFrameAndAudioSettings) {
  test::TClipSpec spec = Clip(1, 720, 576);
  spec.SampleRate = 22050;
  spec.Channels = 1;
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(spec, "avi"))) << Job.LastErrorMessage;
  EXPECT_EQ(Job.Settings.FrameWidth, 720);
  EXPECT_EQ(Job.Settings.FrameHeight, 576);
  EXPECT_FLOAT_EQ(Job.Settings.FrameAspectRatio, 1.25f);
  EXPECT_EQ(Job.Settings.FrameRate.num, 25);
  EXPECT_EQ(Job.Settings.FrameRate.den, 1);
  EXPECT_EQ(Job.Settings.FramePixFmt, AV_PIX_FMT_YUV420P);
  EXPECT_EQ(Job.Settings.AudioSampleRate, 22050);
  EXPECT_EQ(Job.Settings.AudioChannels, 1);
  EXPECT_EQ(Job.InputFileCount(), 1);
  EXPECT_NEAR(Job.TotalDuration, 1000000, 50000);
  EXPECT_EQ(Job.InputFiles[0]->Streams.size(), 2u);
}

// Decoder names parsed before the open are forced on the matching streams, and the open empties
// the pending codec names. No subtitle decoder was named, so its id stays AV_CODEC_ID_NONE.
TEST_F(InputFileTest, NamedDecodersAreForcedOnTheirStreams) {
  Job.ParseOptions("vcodec=mpeg4<CRLF>acodec=pcm_s16le", true);
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(1), "avi"))) << Job.LastErrorMessage;
  const TInputFile& input = *Job.InputFiles[0];
  ASSERT_EQ(input.Streams.size(), 2u);
  ASSERT_NE(input.Streams[0].ForcedDecoder, nullptr);
  ASSERT_NE(input.Streams[1].ForcedDecoder, nullptr);
  EXPECT_STREQ(input.Streams[0].ForcedDecoder->name, "mpeg4");
  EXPECT_STREQ(input.Streams[1].ForcedDecoder->name, "pcm_s16le");
  EXPECT_EQ(input.Context->video_codec_id, AV_CODEC_ID_MPEG4);
  EXPECT_EQ(input.Context->subtitle_codec_id, AV_CODEC_ID_NONE);
  EXPECT_TRUE(Job.Settings.Pending[skVideo].CodecName.empty());
  EXPECT_TRUE(Job.Settings.Pending[skAudio].CodecName.empty());
}

// With vn the video stream is marked AVDISCARD_ALL while audio stays AVDISCARD_DEFAULT, and its
// size still fills FrameWidth.
TEST_F(InputFileTest, DisabledVideoIsDiscardedButStillSizesTheJob) {
  Job.ParseOption("vn", "");
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(1), "avi")));
  const AVFormatContext* context = Job.InputFiles[0]->Context.get();
  EXPECT_EQ(context->streams[0]->discard, AVDISCARD_ALL);
  EXPECT_EQ(context->streams[1]->discard, AVDISCARD_DEFAULT);
  EXPECT_EQ(Job.Settings.FrameWidth, 320);
}

// Inputs of 3 s and 2 s give a total of about 3000000, the longer one, not their sum.
TEST_F(InputFileTest, LongestInputGivesTheTotalDuration) {
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(3), "avi")));
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(2), "avi")));
  EXPECT_NEAR(Job.TotalDuration, 3000000, 50000);
  EXPECT_EQ(Job.InputFileCount(), 2);
}

// A start of 3600 s beyond a 1 s clip still opens: StartTime goes back to 0 and the input's
// TsOffset becomes -3600 × 1000000.
TEST_F(InputFileTest, StartBeyondTheEndStillOpens) {
  test::TLogCapture log;
  Job.ParseOption("ss", "3600");
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(1), "avi"))) << Job.LastErrorMessage;
  EXPECT_EQ(Job.Settings.StartTime, 0);
  EXPECT_EQ(Job.InputFiles[0]->TsOffset, -3600000000LL);
}

// A name with non-ASCII bytes must open as given.
TEST_F(InputFileTest, WideNamesOpen) {
  const std::string name = test::TempDir() + "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5.avi";
  std::filesystem::copy_file(test::Fixture(Clip(1), "avi"), name, std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(Job.OpenInputFile(name)) << Job.LastErrorMessage;
}

// Each failure returns false with a message beginning as listed, adds no input and leaves no
// pending video codec behind. The mp4 is cut to a third of its size, and a directory gives only
// "dir: " as the prefix to check.
TEST_F(InputFileTest, FailuresLeaveTheJobUsable) {
  const std::string dir = test::TempDir();
  std::ofstream(dir + "empty.avi").close();
  std::ofstream(dir + "text.avi") << "This is not a video file at all.\n";
  const std::string truncated = dir + "truncated.mp4";
  {
    test::TClipSpec spec = Clip(2);
    spec.AudioCodec = "aac";
    std::filesystem::copy_file(test::Fixture(spec, "mp4"), truncated, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) / 3);
  }
  const struct {
    std::string Options, File, Message;
  } kCases[] = {
      {"", dir + "missing.avi", dir + "missing.avi: No such file or directory"},
      {"", dir + "empty.avi", dir + "empty.avi: Invalid data found when processing input"},
      {"", dir + "text.avi", dir + "text.avi: Invalid data found when processing input"},
      {"", truncated, truncated + ": Invalid data found when processing input"},
      {"", dir, dir + ": "},
      {"programid=5", test::Fixture(Clip(1), "avi"), "Specified program id not found"},
      {"vcodec=nosuch", test::Fixture(Clip(1), "avi"), "Unknown decoder 'nosuch'"},
      {"acodec=mpeg4", test::Fixture(Clip(1), "avi"), "Invalid decoder type 'mpeg4'"},
  };
  for (const auto& row : kCases) {
    Job.ParseOptions(row.Options, true);
    EXPECT_FALSE(Job.OpenInputFile(row.File)) << row.File;
    EXPECT_EQ(Job.LastErrorMessage.rfind(row.Message, 0), 0u) << Job.LastErrorMessage;
    EXPECT_EQ(Job.InputFileCount(), 0);
    EXPECT_TRUE(Job.Settings.Pending[skVideo].CodecName.empty());
  }
  Job.ParseOption("programid", "0");  // a failed open leaves its pending program selection
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(1), "avi"))) << Job.LastErrorMessage;
}

// An unknown forced format is thrown as FFmpegException rather than returned as false; FAIL is
// reached only when nothing is thrown.
TEST_F(InputFileTest, UnknownForcedFormatIsRaised) {
  Job.ParseOption("f", "nosuchformat");
  try {
    Job.OpenInputFile(test::Fixture(Clip(1), "avi"));
    FAIL() << "no error";
  } catch (const FFmpegException& e) {
    EXPECT_STREQ(e.what(), "Unknown input format: \"nosuchformat\"");
  }
}

}  // namespace
}  // namespace quib
