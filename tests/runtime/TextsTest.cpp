// SPDX-License-Identifier: GPL-2.0-or-later
#include <cerrno>
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/Conversions.h"
#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/LibraryHandles.h"
#include "engine/runtime/NumberText.h"
#include "engine/runtime/TextFormat.h"
#include "tests/support/MediaFactory.h"

namespace quib {
namespace {

// Room counts bytes. With room 2 the cut would fall inside the two escaped bytes after "a", so
// only "a" is kept, while room 3 keeps them both. A three-byte sequence with room 2 leaves
// nothing.
TEST(TextFormat, CutUtf8KeepsWholeCharacters) {
  const struct {
    const char* Text;
    std::size_t Room;
    const char* Cut;
  } kCases[] = {
      {"abc", 5, "abc"}, {"abc", 2, "ab"}, {"a\xC3\xA9" "b", 2, "a"}, {"a\xC3\xA9" "b", 3, "a\xC3\xA9"},
      {"\xE2\x82\xAC", 2, ""}, {"abc", 0, ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(CutUtf8(c.Text, c.Room), c.Cut) << c.Text << " " << c.Room;
}

// The whole text must be a number: no spaces, at most one sign, and no hex, inf or nan. 1e999
// overflows a double and fails both reads. 99999999999 is too big for an int but fits a double,
// and fractions and exponents are read only as decimals.
TEST(NumberText, OnlyAWholeTextIsANumber) {
  const struct {
    const char* Text;
    bool IsInteger;
    bool IsDecimal;
  } kCases[] = {
      {"42", true, true},      {"+42", true, true},      {"-7", true, true},        {"2.5", false, true},
      {"1e3", false, true},    {"", false, false},       {" 4", false, false},      {"4 ", false, false},
      {"+-4", false, false},   {"++4", false, false},    {"0x10", false, false},    {"inf", false, false},
      {"nan", false, false},   {"1e999", false, false},  {"99999999999", false, true},
  };
  for (const auto& c : kCases) {
    int integer = 0;
    double decimal = 0;
    EXPECT_EQ(ParseNumber(c.Text, integer), c.IsInteger) << c.Text;
    EXPECT_EQ(ParseNumber(c.Text, decimal), c.IsDecimal) << c.Text;
  }
  double value = 0;
  ASSERT_TRUE(ParseNumber("+2.5", value));
  EXPECT_EQ(value, 2.5);
}

// The text is the file name, ": " and a meaning. Several codes share one meaning, and an unknown
// code falls back to naming its number.
TEST(ErrorText, NamesTheMeaningOfLibraryCodes) {
  const struct {
    int Code;
    const char* Meaning;
  } kCases[] = {
      {AVERROR(ENOENT), "No such file or directory"},
      {AVERROR(EIO), "I/O error"},
      {AVERROR(ENOMEM), "Not enough memory"},
      {AVERROR(EINVAL), "Invalid data found when processing input"},
      {AVERROR_INVALIDDATA, "Invalid data found when processing input"},
      {AVERROR(EPIPE), "End of file"},
      {AVERROR_EOF, "End of file"},
      {AVERROR(EDOM), "Number syntax expected in filename"},
      {AVERROR(EILSEQ), "Unknown format"},
      {AVERROR_DEMUXER_NOT_FOUND, "Unknown format"},
      {AVERROR_PROTOCOL_NOT_FOUND, "Unsupported network protocol"},
      {AVERROR_PATCHWELCOME, "Not yet implemented in FFmpeg"},
      {AVERROR(EISDIR), "Is a directory"},
      {AVERROR(EACCES), "Permission denied"},
      {AVERROR(ENOSPC), "No space left on device"},
      {-99999, "Error number -99999 occurred"},
  };
  for (const auto& row : kCases) EXPECT_EQ(ErrorText("a.avi", row.Code), std::string("a.avi: ") + row.Meaning);
}

TEST(Texts, TimestampsSizesAndMediaTypes) {
  // Timestamps are in microseconds: 3723004000 is 3723.004 s, that is one hour, two minutes and
  // 3.004 s. Hours are not limited to two digits, and 360000999999 shows .999, so extra digits are
  // cut rather than rounded.
  EXPECT_EQ(FormatTimestamp(3723004000), "01:02:03.004");
  EXPECT_EQ(FormatTimestamp(0), "00:00:00.000");
  EXPECT_EQ(FormatTimestamp(360000999999), "100:00:00.999");
  EXPECT_EQ(FormatTimestamp(kNoTime), "N/A");

  const struct {
    std::int64_t Bytes;
    const char* Text;
  } kSizes[] = {{0, "0 Byte"},       {1024, "1024 Byte"},     {1025, "1.00 KB"},     {1048576, "1024.00 KB"},
                {1048577, "1.00 MB"}, {1073741824, "1024.00 MB"}, {1073741825, "1.00 GB"}};
  // Up to 1024 bytes are shown in bytes. 1025 is 1025 / 1024 ≈ 1.0009, shown as 1.00 KB, and each
  // unit runs up to 1024.00 before the next one takes over.
  for (const auto& row : kSizes) EXPECT_EQ(FormatFileSize(row.Bytes), row.Text) << row.Bytes;

  const char* kTypes[] = {"Video", "Audio", "Data", "Subtitle", "Attachment", "Unknown"};
  // Indexes follow the library's media type order. 5 and -1 have no name and give "Unknown".
  for (int type = 0; type < 6; ++type) EXPECT_EQ(MediaTypeName(type), kTypes[type]);
  EXPECT_EQ(MediaTypeName(-1), "Unknown");
}

// Results are bounded by 255: 1e30 saturates to 255/1 and -1e30 to -255/1. NaN and zero become
// 0/1, and exact fractions such as 16/15 come back exact.
TEST(Conversions, DoubleToRational) {
  const struct {
    double Value;
    int Num, Den;
  } kCases[] = {{1.25, 5, 4}, {4.0, 4, 1}, {0.0, 0, 1}, {16.0 / 15.0, 16, 15}, {1.0 / 3.0, 1, 3},
                 {1e30, 255, 1}, {-1e30, -255, 1}, {std::nan(""), 0, 1}};
  for (const auto& row : kCases) {
    const TRational r = DoubleToRational(row.Value, 255);
    EXPECT_EQ(r.Num, row.Num) << row.Value;
    EXPECT_EQ(r.Den, row.Den) << row.Value;
  }
  EXPECT_DOUBLE_EQ(RationalToDouble({5, 4}), 1.25);
}

// Unix time 0 is day 25569 and each day adds 1.0, so one and a half days later is 25570.5. TZ is
// set through the environment and reread with tzset, and it is unset again at the end.
TEST(Conversions, UnixTimesRoundTripThroughLocalDateTimes) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_DOUBLE_EQ(UnixToDateTime(0), 25569.0);
  EXPECT_DOUBLE_EQ(UnixToDateTime(86400 + 43200), 25570.5);
  setenv("TZ", "CET-1", 1);  // one hour east of UTC, no daylight saving
  tzset();
  // The conversion uses local time, so one hour east adds 1/24 of a day.
  EXPECT_DOUBLE_EQ(UnixToDateTime(0), 25569.0 + 1.0 / 24);
  // The round trip back to whole seconds must be exact at this offset.
  for (std::int64_t t : {0LL, 1234567890LL, 1700000000LL}) EXPECT_EQ(DateTimeToUnix(UnixToDateTime(t)), t);
  unsetenv("TZ");
  tzset();
}

// A known codec is expected as its short name with a bracketed long name, while mpeg2ts is
// expected as its short name only.
TEST(Texts, CodecDescriptionNamesCodecIdsAndTags) {
  TCodecContextPtr context(ff::avcodec_alloc_context3(nullptr));
  context->codec_id = AV_CODEC_ID_MPEG4;
  EXPECT_EQ(CodecDescription(context.get(), false), "mpeg4(MPEG-4 part 2)");
  context->codec_id = AV_CODEC_ID_MP2;
  EXPECT_EQ(CodecDescription(context.get(), true), "mp2(MP2 (MPEG audio layer 2))");
  context->codec_id = AV_CODEC_ID_MPEG2TS;
  EXPECT_EQ(CodecDescription(context.get(), false), "mpeg2ts");
  // With no codec id the tag is shown instead. MKTAG puts 'a' (0x61) in the low byte, giving
  // 0x64636261, so a four-letter tag appears as text and hex. A tag of 1 gives only four hex
  // digits.
  context->codec_id = AV_CODEC_ID_NONE;
  context->codec_tag = MKTAG('a', 'b', 'c', 'd');
  EXPECT_EQ(CodecDescription(context.get(), false), "abcd / 0x64636261");
  context->codec_tag = 0x01;
  EXPECT_EQ(CodecDescription(context.get(), false), "0x0001");
}

// The 14 characters of text are reported as 15 bytes, the extra one being the terminator that lets
// the data be read as a C string. A missing file and a folder both give -1.
TEST(PathUtils, ReadWholeFileAddsATerminatorAndReportsFailures) {
  const std::string name = test::TempDir() + "whole.txt";
  std::ofstream(name) << "pass one\nstats";
  TLibraryMemoryPtr<char> data;
  std::int64_t size = 0;
  ASSERT_EQ(ReadWholeFile(name, data, size), 0);
  EXPECT_EQ(size, 15);
  EXPECT_STREQ(data.get(), "pass one\nstats");
  EXPECT_EQ(ReadWholeFile(test::TempDir() + "absent.log", data, size), -1);
  EXPECT_EQ(ReadWholeFile(test::TempDir(), data, size), -1);
}

// The path part keeps its trailing slash and is empty for a bare name. A folder does not count as
// an existing file.
TEST(PathUtils, SplitsNamesAndSizesFiles) {
  EXPECT_EQ(ExtractFilePath("/a/b/c.avi"), "/a/b/");
  EXPECT_EQ(ExtractFileName("/a/b/c.avi"), "c.avi");
  EXPECT_EQ(ExtractFilePath("c.avi"), "");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(FileSizeOf(test::TempDir() + "nothing"), -1);
  EXPECT_FALSE(FileExists(test::TempDir()));
}

}  // namespace
}  // namespace quib
