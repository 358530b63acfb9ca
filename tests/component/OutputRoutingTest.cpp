// SPDX-License-Identifier: GPL-2.0-or-later
// How an output record and its option list reach the streams of the output:
// the "def_" defaults for the first stream of each kind, the further lines
// for the streams added with newaudio and newvideo, and the record's fields.

#include <strings.h>

#include <gtest/gtest.h>

#include "engine/component/DEVevuzUZU.h"
#include "tests/component/ComponentTestSupport.h"
#include "tests/support/MediaReader.h"

namespace quib {
namespace {

using test::OutputName;
using test::SmallClip;

// Codec names of the streams of one type, in stream order.
std::vector<std::string> CodecsOf(const test::TMediaReadout& media, AVMediaType type) {
  std::vector<std::string> codecs;
  for (const test::TStreamReadout& stream : media.Streams)
    if (stream.Type == type) codecs.push_back(stream.Codec);
  return codecs;
}

// Widths of the video streams, in stream order.
std::vector<int> WidthsOf(const test::TMediaReadout& media) {
  std::vector<int> widths;
  for (const test::TStreamReadout& stream : media.Streams)
    if (stream.Type == AVMEDIA_TYPE_VIDEO) widths.push_back(stream.Width);
  return widths;
}

// Converts the small clip with the record and reads the output back.
test::TMediaReadout Convert(TOutputOptions options, const std::string& name) {
  // One task with index 0, run inline by StartTask(0), so the final event has already been sent on
  // return.
  DEVevuzUZU component;
  test::TEventRecorder events(component);
  EXPECT_EQ(component.AddTask(SmallClip(1)), 0) << component.LastErrMsg();
  EXPECT_TRUE(component.SetOutputFile(0, OutputName(name), &options)) << component.LastErrMsg();
  component.StartTask(0);
  EXPECT_TRUE(events.FinalEventSent());
  for (const TTerminateInfo& info : events.Terminations()) EXPECT_FALSE(info.Exception) << info.ExceptionMsg;
  return test::ReadMedia(OutputName(name));
}

// One routing case: the record's codec and size fields, its option lines, and the streams expected
// back.
struct TRoutingCase {
  const char* Name;
  const char* VideoCodec;        // the record's field
  const char* AudioCodec;
  const char* FrameSize;
  const char* ExtraOptions;
  std::vector<std::string> Video;  // codecs of the video streams, in order
  std::vector<std::string> Audio;
  std::vector<int> Widths;         // of the video streams
};

// Lets gtest print a case by its name.
void PrintTo(const TRoutingCase& c, std::ostream* os) { *os << c.Name; }

class OutputRouting : public testing::TestWithParam<TRoutingCase> {};

TEST_P(OutputRouting, StreamsTakeTheirLinesInOrder) {
  const TRoutingCase& c = GetParam();
  TOutputOptions options;
  options.VideoCodec = c.VideoCodec;
  options.AudioCodec = c.AudioCodec;
  options.FrameSize = c.FrameSize;
  options.ExtraOptions = c.ExtraOptions;
  const test::TMediaReadout media = Convert(options, std::string("routing-") + c.Name + ".mkv");
  EXPECT_EQ(CodecsOf(media, AVMEDIA_TYPE_VIDEO), c.Video);
  EXPECT_EQ(CodecsOf(media, AVMEDIA_TYPE_AUDIO), c.Audio);
  // Cases with no widths skip the size check.
  if (!c.Widths.empty()) {
    EXPECT_EQ(WidthsOf(media), c.Widths);
  }
}

// Traces: two vcodec lines go to the first video stream and the one newvideo adds (mpeg4, mjpeg);
// a record codec replaces the first line's codec; an added stream with no line takes the first
// stream's codec; sizes 128, 64 then 128 for a third stream with no line left; a record size 96
// takes the first stream, and the second takes the 64 line.
INSTANTIATE_TEST_SUITE_P(
    Defaults, OutputRouting,
    testing::Values(
        TRoutingCase{"first_codec_first_stream", "", "", "", "vcodec=mpeg4\nvcodec=mjpeg\nacodec=mp2\nnewvideo",
                     {"mpeg4", "mjpeg"}, {"mp2"}, {}},
        TRoutingCase{"record_codec_wins", "mpeg2video", "", "", "vcodec=mpeg4\nvcodec=mjpeg\nacodec=mp2\nnewvideo",
                     {"mpeg2video", "mjpeg"}, {"mp2"}, {}},
        TRoutingCase{"new_stream_takes_the_default", "mpeg4", "", "", "acodec=mp2<CRLF>newaudio",
                     {"mpeg4"}, {"mp2", "mp2"}, {}},
        TRoutingCase{"record_default_for_new_stream", "mpeg4", "ac3", "", "acodec=mp2\nnewaudio",
                     {"mpeg4"}, {"ac3", "ac3"}, {}},
        TRoutingCase{"sizes_per_stream", "mpeg4", "mp2", "", "s=128x96\ns=64x48\nnewvideo\nnewvideo",
                     {"mpeg4", "mpeg4", "mpeg4"}, {"mp2"}, {128, 64, 128}},
        TRoutingCase{"record_size_then_lines", "mpeg4", "mp2", "96x72", "s=128x96\ns=64x48\nnewvideo",
                     {"mpeg4", "mpeg4"}, {"mp2"}, {96, 64}}),
    [](const testing::TestParamInfo<TRoutingCase>& info) { return std::string(info.param.Name); });

// Tag keys match without regard to case; an absent key gives an empty string.
std::string TagOf(const test::TMediaReadout& media, const char* key) {
  for (const auto& [name, value] : media.Tags)
    if (strcasecmp(name.c_str(), key) == 0) return value;
  return {};
}

TEST(OutputRecord, FieldsAndTagsReachTheOutput) {
  TOutputOptions options;
  options.VideoCodec = "mpeg4";
  options.AudioCodec = "mp2";
  options.AudioChannels = 1;
  options.AudioSampleRate = 22050;
  // 500000 is half the one-second clip, about 12.5 of its 25 frames, so 13 allowing one either
  // way.
  options.RecordingTime = 500000;
  options.StreamInfo.Title = "Quib title";
  options.StreamInfo.Comment = "made by a test";
  const test::TMediaReadout media = Convert(options, "record-fields.mkv");
  const test::TStreamReadout* audio = media.First(AVMEDIA_TYPE_AUDIO);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->Channels, 1);
  EXPECT_EQ(audio->SampleRate, 22050);
  EXPECT_NEAR(media.First(AVMEDIA_TYPE_VIDEO)->Frames, 13, 1);
  EXPECT_EQ(TagOf(media, "title"), "Quib title");
  EXPECT_EQ(TagOf(media, "comment"), "made by a test");

  TOutputOptions videoOnly;
  // Only audio is turned off; with no codec fields the output still has its one video stream.
  videoOnly.DisableAudio = true;
  const test::TMediaReadout silent = Convert(videoOnly, "record-no-audio.mkv");
  EXPECT_EQ(silent.Count(AVMEDIA_TYPE_AUDIO), 0);
  EXPECT_EQ(silent.Count(AVMEDIA_TYPE_VIDEO), 1);
}

}  // namespace
}  // namespace quib
