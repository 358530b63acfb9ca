// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "app/core/FileInfoText.h"
#include "app/core/RunOutcome.h"
#include "app/core/TimeLabel.h"

namespace quib {
namespace {

TEST(WindowTexts, TimeLabels) {
  const struct {
    std::int64_t Seconds;
    const char* Text;
  } kLabels[] = {{3725, "1:02:05"}, {59, "0:00:59"}, {7, "0:00:07"}, {0, "0:00:00"}, {-5, "0:00:00"},
                 {36000, "10:00:00"}};
  for (const auto& row : kLabels) EXPECT_EQ(TimeLabelText(row.Seconds), row.Text) << row.Seconds;
  // Microseconds round half up: 7.4999999 s gives 7 and 7.5 s gives 8.
  EXPECT_EQ(RoundedSeconds(7499999), 7);
  EXPECT_EQ(RoundedSeconds(7500000), 8);
}

TEST(WindowTexts, FileInformation) {
  // Microseconds are shown as seconds with three decimals and a fixed "Second" suffix.
  EXPECT_EQ(FileInfoDuration(125040000), "125.040 Second");
  EXPECT_EQ(FileInfoDuration(500000), "0.500 Second");
  const std::string shortName = "/videos/holiday.avi";
  EXPECT_EQ(FileInfoName(shortName), shortName);
  const std::string longName = "/home/someone/videos/a-rather-long-folder/holiday-2025.mkv";
  // A long path keeps its first 40 characters, then "...", the extension and two trailing spaces.
  EXPECT_EQ(FileInfoName(longName), longName.substr(0, 40) + "...mkv  ");
  // Forty-five letters with no slash or extension are expected back unchanged despite their
  // length.
  EXPECT_EQ(FileInfoName(std::string(45, 'a')), std::string(45, 'a'));
  // The expected text keeps whole accented characters before the "...avi  " tail, so the cut never
  // lands inside one of their two-byte UTF-8 sequences.
  EXPECT_EQ(FileInfoName("/\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9.avi"),
            "/\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
            "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
            "\u00e9\u00e9\u00e9\u00e9\u00e9...avi  ");
  // The codec name is the word after "Audio: ", up to the comma. Output with no audio stream gives
  // an empty string.
  EXPECT_EQ(AudioFormatOf("Input #0, avi\n  Stream #0:1: Audio: pcm_s16le, 44100 Hz, 2 channels"), "pcm_s16le");
  EXPECT_EQ(AudioFormatOf("Stream #0:0: Video: mpeg4"), "");
}

TEST(WindowTexts, EndedTasksAndRunSummary) {
  EXPECT_EQ(EndedCellText("42%", true), "42% failed");
  EXPECT_EQ(EndedCellText("42%", false), "42% stopped");
  // An empty progress cell is reported as 0%.
  EXPECT_EQ(EndedCellText("", true), "0% failed");
  EXPECT_EQ(RunSummaryText(3, 0), "3 files converted");
  // One file takes the singular. The failed count is appended only when it is not zero.
  EXPECT_EQ(RunSummaryText(1, 2), "1 file converted, 2 failed");
}

}  // namespace
}  // namespace quib
