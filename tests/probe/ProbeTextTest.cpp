// SPDX-License-Identifier: GPL-2.0-or-later
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/probe/AVProbe.h"
#include "engine/probe/InfoText.h"
#include "engine/probe/MediaTags.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/CodecLock.h"
#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/UnicodeProtocol.h"
#include "tests/probe/ProbeClips.h"

namespace quib {
namespace {

// Builds the expected "File Size" line from the fixture's real size on disk, so the expectation
// follows whatever byte count the encoder produced rather than a fixed number.
std::string SizeLine(const std::string& fileName) {
  return "File Size: " + FormatFileSize(static_cast<std::int64_t>(std::filesystem::file_size(fileName)));
}

// RateText drops the decimals of whole rates (25.0 gives "25") but keeps two when there is a
// fraction: 29.97002997 rounds to 29.97, 23.976 to 23.98, and 0.5 still shows as 0.50. Whole
// multiples of 1000 take a "k" suffix (90000 gives "90k", 1000 gives "1k"), while 12800 is not a
// multiple and prints in full.
TEST(ProbeTextRules, RatesShowHundredthsOnlyWhenTheyHaveSome) {
  const struct {
    double Value;
    const char* Text;
  } kCases[] = {
      {29.97002997, ", 29.97 fps"}, {23.976, ", 23.98 fps"}, {25.0, ", 25 fps"},    {59.94, ", 59.94 fps"},
      {12800.0, ", 12800 fps"},     {90000.0, ", 90k fps"},  {1000.0, ", 1k fps"},  {0.5, ", 0.50 fps"},
  };
  for (const auto& row : kCases) EXPECT_EQ(RateText(row.Value, "fps"), row.Text) << row.Value;
}

// SecondsText takes microseconds and prints seconds with six decimals. The sign survives even when
// the whole part is zero (-23220 gives -0.023220), and 5025000001 needs the full 64-bit range.
TEST(ProbeTextRules, SecondsKeepSixDigitsAndTheirSign) {
  const struct {
    std::int64_t Microseconds;
    const char* Text;
  } kCases[] = {
      {0, "0.000000"}, {22456, "0.022456"}, {5025000001, "5025.000001"}, {-23220, "-0.023220"}, {-1500000, "-1.500000"},
  };
  for (const auto& row : kCases) EXPECT_EQ(SecondsText(row.Microseconds), row.Text) << row.Microseconds;
}

// DisplayedTagKey replaces a known frame id with its meaning. Any other key is passed through
// exactly as given.
TEST(ProbeTextRules, Id3v2FrameIdsShowTheirMeaning) {
  const struct {
    const char* Key;
    const char* Shown;
  } kCases[] = {
      {"TIT2", "title"},  // a known frame id: its meaning
      {"TXXX", "TXXX"},   // an id without a meaning: as it is
      {"talb", "talb"},   // ids are matched with their case
  };
  for (const auto& row : kCases) EXPECT_EQ(DisplayedTagKey(row.Key), row.Shown) << row.Key;
}

// The language tag is never listed, so a dictionary holding only it yields an empty block even
// with an indent. Keys are translated and padded to 16 columns before ": ". "title" gets eleven
// spaces, while the 17-character "compatible_brands" gets none. Each line ends in CRLF, and tag
// lines take the indent plus two spaces.
TEST(ProbeTextRules, TagBlocksListEveryTagButTheLanguage) {
  const struct {
    std::vector<std::pair<const char*, const char*>> Tags;
    const char* Indent;
    const char* Block;
  } kCases[] = {
      {{}, "", ""},
      {{{"language", "eng"}}, "  ", ""},
      {{{"title", "A"}}, "", "Metadata:\r\n  title           : A\r\n"},
      {{{"language", "eng"}, {"TIT2", "A"}, {"compatible_brands", "isom"}},
       "  ",
       "  Metadata:\r\n    title           : A\r\n    compatible_brands: isom\r\n"},
  };
  for (const auto& row : kCases) {
    // Each row starts from an empty dictionary, held as a null pointer, and frees it after the
    // check, so no row sees another's tags.
    AVDictionary* tags = nullptr;
    for (const auto& [key, value] : row.Tags) ff::av_dict_set(&tags, key, value, 0);
    EXPECT_EQ(TagBlock(tags, row.Indent), row.Block);
    ff::av_dict_free(&tags);
  }
}

// Time Stamp shows local time: the tests run with TZ=EET-2 (UTC + 2 hours).
TEST(ProbeText, DescribesATaggedFileLineForLine) {
  const std::string name = test::Fixture(test::TaggedMp4(), "mp4");
  TAVProbe probe;
  ASSERT_TRUE(probe.LoadFile(name)) << probe.LastErrMsg();
  // The Time Stamp comes from creation_time 07:08:09Z, shifted by the two hours of TZ=EET-2 to
  // 09:08:09. Stream language codes appear in parentheses after the stream id.
  const std::vector<std::string> expected = {
      "File Name: " + name,
      "Format Name: mov,mp4,m4a,3gp,3g2,mj2",
      "Format Long Name: QuickTime / MOV",
      SizeLine(name),
      "Duration: 00:00:02.000",
      "StartTime: 0.000000",
      "Bit Rate: 550 kb/s",
      "Time Stamp: 2010-05-06 09:08:09",
      "Metadata:",
      "  major_brand     : isom",
      "  minor_version   : 512",
      "  compatible_brands: isomiso2mp41",
      "  creation_time   : 2010-05-06T07:08:09.000000Z",
      "  title           : Quib test",
      "  artist          : Quib",
      "  encoder         : Lavf59.27.100",
      "  comment         : two streams",
      "Stream #0[0x1](eng), 1/12800: Video: mpeg4 (Simple Profile) (mp4v / 0x7634706D), yuv420p, 320x240 "
      "[SAR 1:1 DAR 4:3], 409 kb/s, 25 fps, 25 tbr, 12800 tbn, StartTime: 0.000000, Duration: 00:00:02.000",
      "  Metadata:",
      "    creation_time   : 2010-05-06T07:08:09.000000Z",
      "    handler_name    : VideoHandler",
      "    vendor_id       : [0][0][0][0]",
      "Stream #1[0x2](fre), 1/44100: Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, stereo, fltp, 127 kb/s, "
      "StartTime: 0.000000, Duration: 00:00:02.000",
      "  Metadata:",
      "    creation_time   : 2010-05-06T07:08:09.000000Z",
      "    handler_name    : SoundHandler",
      "    vendor_id       : [0][0][0][0]",
  };
  // The info text is compared as a list of lines, so a failure reports the lines that differ.
  EXPECT_EQ(test::TextLines(probe.GetInfoText()), expected);
}

// A stream whose only tag is its language has no "Metadata:" block; a
// 29.97 rate shows two decimals, 1/90000 shows as 90k tbn; the demuxer shows
// stream ids; streams appear under their program.
TEST(ProbeText, ShowsProgramsStreamIdsAndBroadcastRates) {
  const std::string name = test::Fixture(test::BroadcastTs(), "ts");
  TAVProbe probe;
  ASSERT_TRUE(probe.LoadFile(name)) << probe.LastErrMsg();
  // The file's StartTime, 0.022456, equals the earlier of the two stream starts (the audio's
  // 0.022456, before the video's 0.033367).
  const std::vector<std::string> expected = {
      "File Name: " + name,
      "Format Name: mpegts",
      "Format Long Name: MPEG-TS (MPEG-2 Transport Stream)",
      SizeLine(name),
      "Duration: 00:00:02.012",
      "StartTime: 0.022456",
      "Bit Rate: 616 kb/s",
      "Program 1 FFmpeg@Quib channel",
      "  Metadata:",
      "    service_name    : Quib channel",
      "    service_provider: FFmpeg",
      "Stream #0[0x100], 1/90000: Video: mpeg2video (Main) ([2][0][0][0] / 0x0002), yuv420p(tv, progressive), "
      "320x240 [SAR 1:1 DAR 4:3], 29.97 fps, 29.97 tbr, 90k tbn, StartTime: 0.033367, Duration: 00:00:02.002",
      "Stream #1[0x101](eng), 1/90000: Audio: mp2 ([3][0][0][0] / 0x0003), 44100 Hz, stereo, fltp, 128 kb/s, "
      "StartTime: 0.022456, Duration: 00:00:02.011",
  };
  EXPECT_EQ(test::TextLines(probe.GetInfoText()), expected);
}

// The container's pixel aspect (here set by hand on a context opened
// elsewhere) differs from the codec's: the stream line names both ratios.
TEST(ProbeText, ShowsAPixelAspectThatDiffersFromTheCodecs) {
  // With audio turned off the clip holds a single video stream, so the last line of the text is
  // that stream's line.
  test::TClipSpec spec;
  spec.Audio = false;
  const std::string name = test::Fixture(spec, "avi");
  AVFormatContext* input = nullptr;
  ASSERT_EQ(OpenInputUrl(input, name, nullptr, nullptr), 0);
  {
    // The guard holds the codec lock only for the stream-info probe and releases it at the end of
    // the block.
    TCodecLockGuard guard(CodecLock());
    ASSERT_GE(ff::avformat_find_stream_info(input, nullptr), 0);
  }
  // Only the container's ratio changes; the codec keeps SAR 1:1. The expected DAR follows from it:
  // 320×16 : 240×15 = 5120:3600 = 64:45.
  input->streams[0]->sample_aspect_ratio = AVRational{16, 15};

  TAVProbe probe;
  probe.AttachContext(input);
  const std::vector<std::string> lines = test::TextLines(probe.GetInfoText());
  // The prober releases the context first. The test opened the context, so the test also closes
  // it, and only after that release.
  probe.CloseFile();
  CloseInputUrl(input);

  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "Stream #0, 1/25: Video: mpeg4 (Simple Profile) (FMP4 / 0x34504D46), yuv420p, 320x240 [SAR 1:1 DAR 4:3], "
            "419 kb/s, PAR 16:15 DAR 64:45, 25 fps, 25 tbr, 25 tbn, StartTime: 0.000000, Duration: 00:00:02.000");
}

}  // namespace
}  // namespace quib
