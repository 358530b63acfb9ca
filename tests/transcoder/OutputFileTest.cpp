// SPDX-License-Identifier: GPL-2.0-or-later
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/PathUtils.h"
#include "engine/transcoder/FFmpeg.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaFactory.h"

namespace quib {
namespace {

// Builds a clip spec with the chosen video and audio streams, first argument fixed at 1.
test::TClipSpec Clip(bool video, bool audio) { return test::ClipWith(1, video, audio); }

class OutputFileTest : public testing::Test {
protected:
  void SetUp() override { Job.InitContext(); }

  // Every output path lives under the test temp directory.
  std::string Out(const std::string& name) { return test::TempDir() + name; }

  // Lists the codec type of each encoder of one output in stream order, so the tests check both
  // which stream kinds exist and their order.
  std::vector<AVMediaType> StreamTypes(int output = 0) {
    std::vector<AVMediaType> types;
    for (const auto& stream : Job.OutputFiles[output]->Streams) types.push_back(stream->Encoder->codec_type);
    return types;
  }

  TCustomFFmpeg Job;
};

// Each row's input has the chosen streams. An mp3 output keeps only audio though video is present,
// and vn or an drop a kind.
TEST_F(OutputFileTest, StreamKindsFollowTheFormatTheInputsAndTheSettings) {
  const struct {
    bool Video, Audio;
    std::string Options, Output;
    std::vector<AVMediaType> Types;
  } kCases[] = {
      {true, true, "", "a.mp3", {AVMEDIA_TYPE_AUDIO}},
      {false, true, "", "b.mp4", {AVMEDIA_TYPE_AUDIO}},
      {true, true, "", "c.avi", {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}},
      {true, true, "vn", "d.avi", {AVMEDIA_TYPE_AUDIO}},
      {true, true, "an", "e.mkv", {AVMEDIA_TYPE_VIDEO}},
      {true, false, "", "f.avi", {AVMEDIA_TYPE_VIDEO}},
  };
  for (const auto& row : kCases) {
    Job.InitContext();
    ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(row.Video, row.Audio), "avi")));
    Job.ParseOptions(row.Options, true);
    // CreateOutputFile returns the number of output files on success and -1 on failure.
    ASSERT_EQ(Job.CreateOutputFile(Out(row.Output), false), 1) << Job.LastErrorMessage;
    EXPECT_EQ(StreamTypes(), row.Types) << row.Output;
    // The disable flags are cleared once the output exists, so vn or an affect only that one
    // output.
    EXPECT_FALSE(Job.Settings.Pending[skVideo].Disable);
    EXPECT_FALSE(Job.Settings.Pending[skAudio].Disable);
  }
}

// Size, rate, bit rate, pixel format and language reach the video encoder and stream. The rate 30
// appears as time base 1/30, and mp4 makes the encoder use a global header.
TEST_F(OutputFileTest, VideoStreamTakesTheJobSettings) {
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(true, true), "avi")));
  Job.ParseOptions("vcodec=libx264<CRLF>s=640x360<CRLF>r=30<CRLF>vlang=eng<CRLF>b=800000<CRLF>pix_fmt=yuv444p", true);
  ASSERT_EQ(Job.CreateOutputFile(Out("v.mp4"), false), 1) << Job.LastErrorMessage;
  const TOutputStreamSettings& video = *Job.OutputFiles[0]->Streams[0];
  EXPECT_EQ(video.Encoder->width, 640);
  EXPECT_EQ(video.Encoder->height, 360);
  EXPECT_EQ(video.Encoder->time_base.num, 1);
  EXPECT_EQ(video.Encoder->time_base.den, 30);
  EXPECT_EQ(video.Encoder->bit_rate, 800000);
  EXPECT_EQ(video.Encoder->pix_fmt, AV_PIX_FMT_YUV444P);
  EXPECT_TRUE(video.Encoder->flags & AV_CODEC_FLAG_GLOBAL_HEADER);
  ASSERT_NE(video.Codec, nullptr);
  EXPECT_STREQ(video.Codec->name, "libx264");
  EXPECT_STREQ(ff::av_dict_get(video.Stream->metadata, "language", nullptr, 0)->value, "eng");
  // Pixel format and language are consumed by the output: they reset to -1 and empty so the next
  // output does not inherit them.
  EXPECT_EQ(Job.Settings.FramePixFmt, -1);
  EXPECT_TRUE(Job.Settings.Pending[skVideo].Language.empty());
}

// Plain b sets only the video rate, and ab only the audio rate, whichever order they come in.
TEST_F(OutputFileTest, PlainBitRateIsTheVideoRateOnly) {
  const struct {
    std::string Options;
    std::int64_t Video, Audio;
  } kCases[] = {
      {"ab=96000<CRLF>b=800000", 800000, 96000},
      {"vb=700000<CRLF>ab=64000", 700000, 64000},
  };
  for (const auto& row : kCases) {
    Job.InitContext();
    ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(true, true), "avi")));
    Job.ParseOptions("vcodec=mpeg4<CRLF>acodec=mp2<CRLF>" + row.Options, true);
    ASSERT_EQ(Job.CreateOutputFile(Out("rates.mkv"), false), 1) << Job.LastErrorMessage;
    ASSERT_EQ(StreamTypes(), (std::vector<AVMediaType>{AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}));
    EXPECT_EQ(Job.OutputFiles[0]->Streams[0]->Encoder->bit_rate, row.Video) << row.Options;
    EXPECT_EQ(Job.OutputFiles[0]->Streams[1]->Encoder->bit_rate, row.Audio) << row.Options;
  }
}

// The first encoder replaces the requested rate with one it takes, as the expected time base
// shows. The second gets a pixel format it takes for that size and rate.
TEST_F(OutputFileTest, EncodersGetARateAndPixelFormatTheyTake) {
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(true, false), "avi")));
  Job.ParseOptions("vcodec=mpeg1video<CRLF>r=15", true);
  ASSERT_EQ(Job.CreateOutputFile(Out("slow.mpg"), false), 1) << Job.LastErrorMessage;
  const AVCodecContext* mpeg = Job.OutputFiles[0]->Streams[0]->Encoder.get();
  EXPECT_EQ(mpeg->time_base.num, 1001);  // 23.976 fps, the nearest standard rate
  EXPECT_EQ(mpeg->time_base.den, 24000);
  Job.ParseOptions("vcodec=dvvideo<CRLF>s=720x480<CRLF>r=30000/1001", true);
  // The second output is added beside the first, so the count returned is 2.
  ASSERT_EQ(Job.CreateOutputFile(Out("ntsc.dv"), false), 2) << Job.LastErrorMessage;
  EXPECT_EQ(Job.OutputFiles[1]->Streams[0]->Encoder->pix_fmt, AV_PIX_FMT_YUV411P);
}

// ac3 cannot use 47000 and gets the closest rate, 48000, with a log line. mp2 accepts 44100 as
// asked and logs nothing.
TEST_F(OutputFileTest, AudioEncodersTakeTheClosestSupportedRate) {
  test::TLogCapture log;
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(false, true), "avi")));
  Job.ParseOptions("acodec=ac3<CRLF>ar=47000", true);
  ASSERT_EQ(Job.CreateOutputFile(Out("a.ac3"), false), 1) << Job.LastErrorMessage;
  EXPECT_EQ(Job.OutputFiles[0]->Streams[0]->Encoder->sample_rate, 48000);
  EXPECT_TRUE(log.Contains("Requested sampling rate unsupported using closest supported (48000)"));
  Job.ParseOptions("acodec=mp2<CRLF>ar=44100", true);
  log.Clear();
  ASSERT_EQ(Job.CreateOutputFile(Out("b.mp2"), false), 2);
  EXPECT_EQ(Job.OutputFiles[1]->Streams[0]->Encoder->sample_rate, 44100);
  EXPECT_FALSE(log.Contains("closest supported"));
}

// Joining two inputs stores one output once per input, so the count is 2 and both entries are the
// same object. The total duration covers both clips, about 2000000. A second join is refused with
// -1 and a message.
TEST_F(OutputFileTest, JoinModeRepeatsTheOneOutputPerInput) {
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(true, true), "avi")));
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(true, true), "avi")));
  ASSERT_EQ(Job.CreateOutputFile(Out("joined.avi"), true), 2);
  EXPECT_TRUE(Job.JoinMode);
  EXPECT_EQ(Job.OutputFiles[0], Job.OutputFiles[1]);
  EXPECT_NEAR(Job.TotalDuration, 2000000, 100000);
  EXPECT_EQ(Job.CreateOutputFile(Out("second.avi"), true), -1);
  EXPECT_EQ(Job.LastErrorMessage, "Cannot join more than one output file.");
}

// With a single input there is nothing to join, so join mode stays off.
TEST_F(OutputFileTest, JoinWithOneInputStaysOrdinary) {
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(true, true), "avi")));
  ASSERT_EQ(Job.CreateOutputFile(Out("single.avi"), true), 1);
  EXPECT_FALSE(Job.JoinMode);
}

// Each failure returns -1 with its exact message and adds no output. A file already at the path is
// kept, and none is left behind otherwise. In the missing-dir row the ofstream cannot open, so
// existing is false.
TEST_F(OutputFileTest, FailuresGiveMinusOneWithTheirMessage) {
  const struct {
    std::string Options, File, Message;
  } kCases[] = {
      {"f=nosuchmuxer", "x.avi", "Requested output format 'nosuchmuxer' is not a suitable output format"},
      {"", "x.unknownext", "Unable to find a suitable output format for '" + Out("x.unknownext") + "'"},
      {"f=image2", "frame.png", Out("frame.png") + ": Number syntax expected in filename"},
      {"", "missing-dir/x.avi", Out("missing-dir/x.avi") + ": No such file or directory"},
      {"vcodec=nosuch", "x.avi", "new_video_stream fail: Unknown encoder 'nosuch'"},
      {"vcodec=mp2", "x.avi", "new_video_stream fail: Invalid encoder type 'mp2'"},
      {"acodec=opus", "x.mkv",
       "new_audio_stream fail: encoder 'opus' is experimental and might produce bad results.\r\n"
       "Add '-strict experimental' if you want to use it.\r\nOr use the non experimental encoder 'libopus'."},
      {"scodec=nosuch", "x.mkv", "new_subtitle_stream fail: Unknown encoder 'nosuch'"},
      {"rc_override=1,2", "x.avi", "new_video_stream fail: error parsing rc_override"},
  };
  for (const auto& row : kCases) {
    Job.InitContext();
    Job.ParseOptions(row.Options, true);
    // An empty file already at the path is the user's: a failed output leaves it.
    const bool existing = static_cast<bool>(std::ofstream(Out(row.File)));
    EXPECT_EQ(Job.CreateOutputFile(Out(row.File), false), -1) << row.File;
    EXPECT_EQ(Job.LastErrorMessage, row.Message);
    EXPECT_EQ(Job.OutputFileCount(), 0);
    EXPECT_EQ(FileExists(Out(row.File)), existing) << row.File;
  }
}

// The output is created at size 0 and never written, so clearing the context deletes it and
// empties both file lists.
TEST_F(OutputFileTest, ClearingAJobDeletesOutputsThatStayedEmpty) {
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(true, true), "avi")));
  ASSERT_EQ(Job.CreateOutputFile(Out("never-written.avi"), false), 1);
  EXPECT_EQ(FileSizeOf(Out("never-written.avi")), 0);
  Job.ClearContext();
  EXPECT_FALSE(FileExists(Out("never-written.avi")));
  EXPECT_EQ(Job.OutputFileCount(), 0);
  EXPECT_EQ(Job.InputFileCount(), 0);
}

// newaudio appends a stream to the output created last, using the audio settings parsed after that
// output was made.
TEST_F(OutputFileTest, NewStreamOptionsAddToTheLastOutput) {
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(Clip(true, true), "avi")));
  ASSERT_EQ(Job.CreateOutputFile(Out("multi.mkv"), false), 1);
  Job.ParseOptions("acodec=mp2<CRLF>alang=fre", true);
  Job.ParseOption("newaudio", "");
  EXPECT_EQ(StreamTypes(), (std::vector<AVMediaType>{AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_AUDIO}));
  EXPECT_STREQ(Job.OutputFiles[0]->Streams[2]->Codec->name, "mp2");
}

}  // namespace
}  // namespace quib
