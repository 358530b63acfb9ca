// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "app/core/ProgressText.h"

namespace quib {
namespace {

TEST(ProgressText, PercentagesLabelsAndCaptions) {
  // Percent truncates, so 4999999 of 10000000 gives 49, not 50. It caps at 100 past the total, and
  // a total of zero or below gives -1 and an empty cell. The last row checks values beyond 32
  // bits.
  const struct {
    std::int64_t Current, Total;
    int Percent;
    const char* Cell;
  } kPercents[] = {
      {0, 10000000, 0, "0%"},          {4999999, 10000000, 49, "49%"}, {10000000, 10000000, 100, "100%"},
      {10500000, 10000000, 100, "100%"}, {5000000, -1, -1, ""},        {5000000, 0, -1, ""},
      {36000000000000LL, 72000000000000LL, 50, "50%"},
  };
  for (const auto& row : kPercents) {
    EXPECT_EQ(ProgressPercent(row.Current, row.Total), row.Percent);
    EXPECT_EQ(ProgressCellText(ProgressPercent(row.Current, row.Total)), row.Cell);
  }
  // Labels truncate: 12999999 shows 12 and 345678 shows 345. A negative count shows 0, and the
  // task counter shows the zero-based index plus one.
  EXPECT_EQ(SecondsLabel(12999999), "12 Second");
  EXPECT_EQ(SecondsLabel(-1), "0 Second");
  EXPECT_EQ(SizeLabel(345678), "345 kb");
  EXPECT_EQ(TaskCounterLabel(1, 5), "[2/5]");

  const std::string lake = "/home/user/videos/holiday/summer-2025-at-the-lake.avi";  // 53 characters
  const auto times = [](int count, const std::string& text) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += text;
    return repeated;
  };
  // Captions over 50 characters keep their first 44, then ".." and the extension with its dot if
  // there is one: the 53-character path gives its first 44 plus "...avi". Lengths count
  // characters, not bytes, as the accented, three-byte and four-byte rows check.
  const struct {
    std::string Caption, Shown;
  } kCaptions[] = {
      {"/videos/a.avi", "/videos/a.avi"},
      {lake, lake.substr(0, 44) + "...avi"},  // ".." and ".avi"
      {times(60, "a"), times(44, "a") + ".."},
      {times(50, "b"), times(50, "b")},
      {times(50, "\u00e9"), times(50, "\u00e9")},                         // 50 characters in 100 bytes
      {times(51, "\u00e9") + ".avi", times(44, "\u00e9") + "...avi"},
      {times(43, "a") + times(10, "\u65e5") + ".mp4", times(43, "a") + "\u65e5...mp4"},  // three bytes each
      {times(50, "\U0001F3AC") + ".mkv", times(44, "\U0001F3AC") + "...mkv"},           // four bytes each
      {"/v\u00eddeos/" + times(40, "x") + ".\u00e9t\u00e9", "/v\u00eddeos/" + times(36, "x") + "...\u00e9t\u00e9"},
  };
  for (const auto& row : kCaptions) EXPECT_EQ(ShortCaption(row.Caption), row.Shown) << row.Caption;
}

}  // namespace
}  // namespace quib
