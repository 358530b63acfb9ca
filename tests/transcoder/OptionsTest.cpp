// SPDX-License-Identifier: GPL-2.0-or-later
#include <fstream>

#include <gtest/gtest.h>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/OptionList.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaFactory.h"
#include "tests/transcoder/JobDefaults.h"

namespace quib {
namespace {

// Each test gets a fresh job whose context is set up before the test body runs. Table-driven tests
// call InitContext again for every row, so options applied in one row do not carry into the next.
class OptionsTest : public testing::Test {
protected:
  void SetUp() override { Job.InitContext(); }

  // The message of what applying the options in order raises, or "" when nothing does.
  std::string Refusal(const std::vector<std::pair<std::string, std::string>>& options) {
    // Options are applied in list order and stop at the first one that throws. Options applied
    // before it stay applied, which lets a row set up state that a later option is checked
    // against. For example, s=320x240 makes cropleft=320 fall outside the frame.
    try {
      for (const auto& [name, value] : options) Job.ParseOption(name, value);
    } catch (const std::exception& e) {
      // Only the text is returned, so every case compares the exact wording of the message rather
      // than just the fact of a refusal.
      return e.what();
    }
    // An empty string means every option was accepted, so a row expecting "" asserts that no
    // refusal happened.
    return "";
  }

  // The job under test. Assertions read its Settings, maps and per-stream tables directly after
  // each ParseOption call.
  TCustomFFmpeg Job;
};

// 64 coefficients of 16 with the one at index replaced.
std::string MatrixWith(int index, const std::string& coefficient) {
  // Builds a comma-separated list of 64 entries. For example, MatrixWith(5, "0") gives
  // "16,16,16,16,16,0,16,..." with only entry 5 changed, so the expected error must name coeff 5.
  // An index outside 0..63 changes no entry.
  std::string matrix;
  for (int i = 0; i < 64; ++i) matrix += (i ? "," : "") + (i == index ? coefficient : std::string("16"));
  return matrix;
}

TEST_F(OptionsTest, RefusalsCarryTheirMessages) {
  // Holds the values 1 to 63, one short of a full matrix. The expected message names coeff 62, the
  // index of the last value present.
  std::string matrix63;
  for (int i = 0; i < 63; ++i) matrix63 += (i ? "," : "") + std::to_string(i + 1);
  // The temporary ofstream is destroyed at the end of the statement, so the file is flushed and
  // closed before the fpre case reads it. The first line is valid, and the second has no '=' and
  // must be quoted in the error.
  const std::string presetFile = test::TempDir() + "bad.ffpreset";
  std::ofstream(presetFile) << "g=12\nno equals here\n";
  // A well-formed line whose key is not an option. The expected message shows how it was split
  // into name and value.
  const std::string unknownKeyFile = test::TempDir() + "unknown.ffpreset";
  std::ofstream(unknownKeyFile) << "nosuchoption=1\n";

  // Each row lists the options to apply in order and the exact message the first refusal must
  // carry. Range cases sit just past the limits accepted in LimitsTakeTheLargestSensibleValues.
  const struct {
    std::vector<std::pair<std::string, std::string>> Options;
    std::string Message;
  } kCases[] = {
      {{{"r", "fast"}}, "Incorrect frame rate"},
      {{{"s", "big"}}, "Incorrect frame size"},
      {{{"aspect", "0"}}, "Incorrect aspect ratio specification."},
      {{{"aspect", "4:0"}}, "Incorrect aspect ratio specification."},
      {{{"pix_fmt", "yuv999"}}, "Unknown pixel format requested: yuv999"},
      {{{"qscale", "0"}}, "qscale must be > 0.0 and <= 255"},
      {{{"qscale", "256"}}, "qscale must be > 0.0 and <= 255"},
      {{{"padtop", "8"}}, "Please use vfilters=pad"},
      {{{"padcolor", "000000"}}, "Please use vfilters=pad"},
      {{{"croptop", "8"}},
       "Vertical crop dimensions are outside the range of the original image.\n"
       "Remember to crop first and scale second."},
      {{{"s", "320x240"}, {"cropleft", "320"}},
       "Horizontal crop dimensions are outside the range of the original image.\n"
       "Remember to crop first and scale second."},
      {{{"pass", "3"}}, "pass number can be only 1 or 2"},
      {{{"intra_matrix", matrix63}}, "Syntax error in matrix \"" + matrix63 + "\" at coeff 62"},
      {{{"intra_matrix", MatrixWith(5, "0")}}, "Syntax error in matrix \"" + MatrixWith(5, "0") + "\" at coeff 5"},
      {{{"inter_matrix", MatrixWith(63, "65536")}},
       "Syntax error in matrix \"" + MatrixWith(63, "65536") + "\" at coeff 63"},
      {{{"inter_matrix", MatrixWith(0, "256")}}, "Syntax error in matrix \"" + MatrixWith(0, "256") + "\" at coeff 0"},
      {{{"inter_matrix", MatrixWith(9, "x")}}, "Syntax error in matrix \"" + MatrixWith(9, "x") + "\" at coeff 9"},
      {{{"s", "99999x99999"}}, "Incorrect frame size"},
      {{{"s", "16000x16000"}}, "Incorrect frame size"},
      {{{"s", "-320x240"}}, "Incorrect frame size"},
      {{{"r", "100000"}}, "Incorrect frame rate"},
      {{{"r", "1/100000"}}, "Incorrect frame rate"},
      {{{"aspect", "-4:3"}}, "Incorrect aspect ratio specification."},
      {{{"aspect", "-1.5"}}, "Incorrect aspect ratio specification."},
      {{{"t", "-1"}}, "Invalid value \"-1\" for option \"t\""},
      {{{"vframes", "-5"}}, "Invalid value \"-5\" for option \"vframes\""},
      {{{"aframes", "-1"}}, "Invalid value \"-1\" for option \"aframes\""},
      {{{"fs", "-1000"}}, "Invalid value \"-1000\" for option \"fs\""},
      {{{"foo", "bar"}}, "Invalid value \"bar\" for option \"foo\""},
      {{{"b", "-1"}}, "Invalid value \"-1\" for option \"b\""},
      {{{"g", "many"}}, "Invalid value \"many\" for option \"g\""},
      {{{"sample_fmt", "nonexistent"}}, "Invalid value \"nonexistent\" for option \"sample_fmt\""},
      {{{"itsscale", "20:0.5"}}, "stream index over MAX_STREAMS(20)"},
      {{{"streamid", "1:"}}, "Invalid value \"1:\" for option \"streamid\", required syntax is \"index:value\""},
      {{{"streamid", "5"}}, "Invalid value \"5\" for option \"streamid\", required syntax is \"index:value\""},
      {{{"metadata", "title"}}, "Missing ="},
      {{{"vbsf", " nosuch_filter "}}, "Unknown bitstream filter nosuch_filter"},
      {{{"t", "soon"}}, "Invalid duration specification for t: soon"},
      {{{"timestamp", "yesterday"}}, "Invalid date specification for timestamp: yesterday"},
      {{{"vtag", "xvi"}}, "video tag parameter must be 4 chars"},
      {{{"atag", "mp4a5"}}, "audio tag parameter must be 4 chars"},
      {{{"stag", "t"}}, "subtitle tag parameter must be 4 chars"},
      {{{"newvideo", ""}}, "At least one output file must be specified"},
      {{{"target", "vcd"}}, "frame_rate is invalid."},
      {{{"r", "25"}, {"target", "laserdisc"}}, "Unknown target type"},
      {{{"fpre", "/nonexistent/x.ffpreset"}}, "Preset \"/nonexistent/x.ffpreset\" not found"},
      {{{"fpre", presetFile}}, presetFile + ": Invalid syntax: \"no equals here\""},
      {{{"fpre", unknownKeyFile}},
       unknownKeyFile + ": Invalid option or argument: \"nosuchoption=1\", parsed as \"nosuchoption\" = \"1\""},
      {{{"v", "loud"}}, "'loud' is not a valid integer value"},
      {{{"muxdelay", "0,5"}}, "'0,5' is not a valid floating point value"},
  };
  // Resetting per row matters because earlier rows such as s=320x240 would otherwise change the
  // frame size later crop and size rows are judged against.
  for (const auto& row : kCases) {
    Job.InitContext();
    // The first option name is streamed into the failure output so a mismatch identifies its row.
    EXPECT_EQ(Refusal(row.Options), row.Message) << row.Options[0].first;
  }
}

// The thread count starts at 1. Zero is accepted as its own value, and a refused value leaves the
// count reset by InitContext at 1.
TEST_F(OptionsTest, ThreadsTakeZeroOrAPositiveCount) {
  EXPECT_EQ(Job.Settings.ThreadCount, 1);
  const struct {
    std::string Value;
    int Count;
    std::string Message;
  } kCases[] = {
      {"0", 0, ""},
      {"2", 2, ""},
      {"-1", 1, "'-1' is not a valid thread count value"},
      {"abc", 1, "'abc' is not a valid thread count value"},
  };
  for (const auto& row : kCases) {
    Job.InitContext();
    // The message text and the stored count are checked together, so a refusal that still changed
    // the count would fail.
    EXPECT_EQ(Refusal({{"threads", row.Value}}), row.Message) << row.Value;
    EXPECT_EQ(Job.Settings.ThreadCount, row.Count) << row.Value;
  }
}

TEST_F(OptionsTest, OptionListsSplitLinesAndCrlfAndRouteCodecs) {
  // Splitting trims outer spaces and lowercases names, so VCodec becomes vcodec. It breaks lines
  // at "\r\n", "\n" and the literal token "<CRLF>" and drops blank lines. A bare name gets an
  // empty value, and only the first '=' separates, so "x=a=b" gives x and "a=b".
  EXPECT_EQ(SplitOptionList("  VCodec=mpeg4\r\nb=800000<CRLF>an\n\nx=a=b  "),
            (std::vector<std::pair<std::string, std::string>>{
                {"vcodec", "mpeg4"}, {"b", "800000"}, {"an", ""}, {"x", "a=b"}}));
  // With the second argument false, vcodec leaves the pending codec name empty while b still
  // reaches the video codec defaults.
  Job.ParseOptions("vcodec=mpeg4\nb=800000", false);
  EXPECT_EQ(Job.Settings.Pending[skVideo].CodecName, "");
  EXPECT_EQ(test::VideoDefault(Job, "b"), 800000);
  // With true, the codec name is stored as pending. The vf entry does not end up in VideoFilters.
  Job.ParseOptions("vcodec=mpeg4<CRLF>b=900000<CRLF>vf=scale=2:2<CRLF>vpre=hq", true);
  EXPECT_EQ(Job.Settings.Pending[skVideo].CodecName, "mpeg4");
  EXPECT_EQ(test::VideoDefault(Job, "b"), 900000);
  EXPECT_EQ(Job.Settings.VideoFilters, "");
}

TEST_F(OptionsTest, ValuesLandInTheirSettings) {
  // A bare "an" turns audio off, and an explicit "0" turns it back on.
  Job.ParseOptions("an", true);
  EXPECT_TRUE(Job.Settings.Pending[skAudio].Disable);
  Job.ParseOption("an", "0");
  EXPECT_FALSE(Job.Settings.Pending[skAudio].Disable);

  // 255 is the highest accepted qscale; 256 is refused in the table above.
  Job.ParseOption("qscale", "255");
  EXPECT_EQ(Job.Settings.VideoQScale, 255);
  // The part before the colon selects the input stream slot, and 0.5 is stored there for the next
  // input.
  Job.ParseOption("itsscale", "1:0.5");
  EXPECT_EQ(Job.NextInputTsScale[1], 0.5);
  // 1 minute 2.5 seconds is 62.5 s, which is stored as 62500000, so times are kept in
  // microseconds.
  Job.ParseOption("ss", "00:01:02.5");
  EXPECT_EQ(Job.Settings.StartTime, 62500000);
  // A recording time also sets the total duration the job reports: 90 s becomes 90000000 in both
  // fields.
  Job.ParseOption("t", "90");
  EXPECT_EQ(Job.Settings.RecordingTime, 90000000);
  EXPECT_EQ(Job.TotalDuration, 90000000);
  Job.ParseOption("vtag", "XVID");
  EXPECT_EQ(Job.Settings.Pending[skVideo].CodecTag, MKTAG('X', 'V', 'I', 'D'));
  // A later codec name does not clear the copy flag set by "copy". Both stay recorded on the
  // pending video stream.
  Job.ParseOption("vcodec", "copy");
  Job.ParseOption("vcodec", "mpeg4");
  EXPECT_EQ(Job.Settings.Pending[skVideo].StreamCopy, 1);
  EXPECT_EQ(Job.Settings.Pending[skVideo].CodecName, "mpeg4");
  // 29.97 is turned into the rational 30000/1001, while 12.5 is reduced to 25/2.
  Job.ParseOption("r", "29.97");
  EXPECT_EQ(Job.Settings.FrameRate.num, 30000);
  EXPECT_EQ(Job.Settings.FrameRate.den, 1001);
  Job.ParseOption("r", "12.5");
  EXPECT_EQ(Job.Settings.FrameRate.num, 25);
  EXPECT_EQ(Job.Settings.FrameRate.den, 2);
  // Zero sample rate and negative channel count are not refused; the previous values 44100 and 2
  // are kept.
  Job.ParseOption("ar", "0");
  Job.ParseOption("ac", "-1");
  EXPECT_EQ(Job.Settings.AudioSampleRate, 44100);
  EXPECT_EQ(Job.Settings.AudioChannels, 2);
  // Only the first '=' separates, so the value keeps its own '='.
  Job.ParseOption("metadata", "title=a=b");
  ASSERT_EQ(Job.Settings.Metadata.size(), 1u);
  EXPECT_EQ(Job.Settings.Metadata[0], (std::pair<std::string, std::string>{"title", "a=b"}));
  Job.ParseOption("streamid", "3:17");
  EXPECT_EQ(Job.StreamIdMap[3], 17);
  Job.ParseOption("vbsf", "h264_mp4toannexb");
  ASSERT_EQ(Job.Settings.Pending[skVideo].BsfChain.size(), 1u);
  // pgmyuv is handled as image2 with a compatibility flag rather than as its own format name.
  Job.ParseOption("f", "pgmyuv");
  EXPECT_TRUE(Job.Settings.PgmyuvCompat);
  EXPECT_EQ(Job.Settings.FormatName, "image2");

  std::string matrix;
  // The coefficients run from 8 to 71, so index 0 holds 8 and index 63 holds 71.
  for (int i = 0; i < 64; ++i) matrix += (i ? "," : "") + std::to_string(i + 8);
  Job.ParseOption("inter_matrix", matrix);
  ASSERT_TRUE(Job.Settings.InterMatrix);
  EXPECT_EQ((*Job.Settings.InterMatrix)[0], 8);
  EXPECT_EQ((*Job.Settings.InterMatrix)[63], 71);
  // A matrix of only two entries throws, and the matrix parsed before is left untouched.
  EXPECT_THROW(Job.ParseOption("inter_matrix", "1,2"), FFmpegException);
  EXPECT_EQ((*Job.Settings.InterMatrix)[0], 8);
  EXPECT_EQ((*Job.Settings.InterMatrix)[1], 9);
}

TEST_F(OptionsTest, StreamAndMetaDataMaps) {
  // "0:1" maps file 0 stream 1 and syncs to that same stream. "0.1:1.0" maps file 0 stream 1 but
  // syncs to file 1 stream 0.
  Job.ParseOption("map", "0:1");
  Job.ParseOption("map", "0.1:1.0");
  // The first number is the output file and the second the input file whose metadata it takes.
  Job.ParseOption("map_meta_data", "1:0");
  ASSERT_EQ(Job.StreamMaps.size(), 2u);
  const TStreamMap& plain = Job.StreamMaps[0];
  EXPECT_EQ(std::vector<int>({plain.FileIndex, plain.StreamIndex, plain.SyncFileIndex, plain.SyncStreamIndex}),
            std::vector<int>({0, 1, 0, 1}));
  const TStreamMap& synced = Job.StreamMaps[1];
  EXPECT_EQ(std::vector<int>({synced.FileIndex, synced.StreamIndex, synced.SyncFileIndex, synced.SyncStreamIndex}),
            std::vector<int>({0, 1, 1, 0}));
  EXPECT_EQ(Job.MetaDataMaps[0].OutFile, 1);
  EXPECT_EQ(Job.MetaDataMaps[0].InFile, 0);
}

// A low video bit rate is still stored as given but logs a warning. The audio rate goes to the
// audio codec defaults under the name "b" and does not warn. vb writes the same video "b" as plain
// b.
TEST_F(OptionsTest, BitRatesGoToTheLibraryDefaultsAndWarnWhenTooLow) {
  test::TLogCapture log;
  Job.ParseOption("b", "500");
  EXPECT_EQ(test::VideoDefault(Job, "b"), 500);
  EXPECT_TRUE(log.Contains("WARNING: The bitrate parameter is set too low"));
  log.Clear();
  Job.ParseOption("ab", "64000");
  std::int64_t audio = 0;
  // Reads the integer option back from the audio defaults context the job keeps.
  ff::av_opt_get_int(Job.LibraryOptions.CodecDefaults(AVMEDIA_TYPE_AUDIO), "b", 0, &audio);
  EXPECT_EQ(audio, 64000);
  EXPECT_FALSE(log.Contains("WARNING"));
  Job.ParseOption("vb", "700000");
  EXPECT_EQ(test::VideoDefault(Job, "b"), 700000);
}

// Each value here is the largest, or for t and fs the smallest, that is still accepted. Their
// refused neighbours appear in the refusal table.
TEST_F(OptionsTest, LimitsTakeTheLargestSensibleValues) {
  Job.ParseOption("s", "8192x4608");
  EXPECT_EQ(Job.Settings.FrameWidth, 8192);
  Job.ParseOption("r", "1000");
  EXPECT_EQ(Job.Settings.FrameRate.num, 1000);
  Job.ParseOption("intra_matrix", MatrixWith(0, "255"));
  EXPECT_EQ((*Job.Settings.IntraMatrix)[0], 255);
  Job.ParseOption("t", "0");
  Job.ParseOption("fs", "0");
  EXPECT_EQ(Job.Settings.RecordingTime, 0);
}

// An accepted name with nothing to do only logs and sets no library option.
TEST_F(OptionsTest, AcceptedAndIgnoredNamesOnlyLog) {
  test::TLogCapture log;
  Job.ParseOption("version", "");
  EXPECT_TRUE(log.Contains("Do nothing: option - version"));
  EXPECT_TRUE(Job.LibraryOptions.OptionNames().empty());
}

// The value "list" logs the library's table, with its header line first, instead of choosing a
// format.
TEST_F(OptionsTest, ListValuesLogTheLibrarysFormatsAndSetNothing) {
  const struct {
    const char* Option;
    const char* Header;
    const char* Format;
  } kCases[] = {
      {"pix_fmt", "name nb_components nb_bits", "yuv420p"},
      {"sample_fmt", "name   depth", "s16p"},
  };
  // A copy taken before is compared afterwards to show listing changed neither format setting.
  const TTranscoderSettings before = Job.Settings;
  for (const auto& row : kCases) {
    test::TLogCapture log;
    Job.ParseOption(row.Option, "list");
    const auto lines = log.Lines();
    ASSERT_FALSE(lines.empty()) << row.Option;
    EXPECT_NE(lines.front().find(row.Header), std::string::npos) << lines.front();
    EXPECT_TRUE(log.Contains(row.Format)) << row.Option;
  }
  EXPECT_EQ(Job.Settings.FramePixFmt, before.FramePixFmt);
  EXPECT_EQ(Job.Settings.AudioSampleFmt, before.AudioSampleFmt);
}

TEST_F(OptionsTest, OlderOptionNamesAndValuesAreTranslated) {
  // Older names are translated. trell in flags becomes trellis=1, and local_header stays a flags2
  // bit. The other flags2 items, the partitions list and cqp become private encoder options,
  // checked below, with a minus sign giving "0".
  Job.ParseOption("flags2", "+mixed_refs-wpred+dct8x8-mbtree+local_header");
  Job.ParseOption("partitions", "+parti8x8-parti4x4+partp8x8");
  Job.ParseOption("cqp", "0");
  Job.ParseOption("flags", "+loop+trell");
  EXPECT_EQ(test::VideoDefault(Job, "trellis"), 1);
  EXPECT_TRUE(test::VideoDefault(Job, "flags2") & AV_CODEC_FLAG2_LOCAL_HEADER);
  EXPECT_TRUE(test::VideoDefault(Job, "flags") & AV_CODEC_FLAG_LOOP_FILTER);
  EXPECT_EQ(test::PrivateVideoOption(Job, "mixed-refs"), "1");
  EXPECT_EQ(test::PrivateVideoOption(Job, "weightb"), "0");
  EXPECT_EQ(test::PrivateVideoOption(Job, "8x8dct"), "1");
  EXPECT_EQ(test::PrivateVideoOption(Job, "mbtree"), "0");
  EXPECT_EQ(test::PrivateVideoOption(Job, "partitions"), "i8x8,p8x8");
  EXPECT_EQ(test::PrivateVideoOption(Job, "qp"), "0");
}

}  // namespace
}  // namespace quib
