#include <gtest/gtest.h>

#include "app/core/ProgressText.h"

namespace quib {
namespace {

TEST(ProgressText, PercentagesLabelsAndCaptions) {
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
  EXPECT_EQ(SecondsLabel(12999999), "12 Second");
  EXPECT_EQ(SecondsLabel(-1), "0 Second");
  EXPECT_EQ(SizeLabel(345678), "345 kb");
  EXPECT_EQ(TaskCounterLabel(1, 5), "[2/5]");

  const std::string sixty = "/home/user/videos/holiday/summer-2025-at-the-lake.avi";  // 53 characters
  EXPECT_EQ(ShortCaption("/videos/a.avi"), "/videos/a.avi");
  EXPECT_EQ(ShortCaption(sixty), sixty.substr(0, 44) + "...avi");  // ".." and ".avi"
  EXPECT_EQ(ShortCaption(std::string(60, 'a')), std::string(44, 'a') + "..");
  EXPECT_EQ(ShortCaption(std::string(50, 'b')), std::string(50, 'b'));
}

}  // namespace
}  // namespace quib
