#include <gtest/gtest.h>

#include "app/core/SettingsInput.h"

namespace quib {
namespace {

TEST(SettingsInput, FrameSizesWhenTheBoxIsLeft) {
  const struct {
    const char* Text;
    TFrameSizeCheck Check;
    const char* Corrected;
  } kSizes[] = {
      {"321x241", fsCorrected, "320x240"}, {"0x0", fsCorrected, "2x2"},   {"720x480", fsAccepted, ""},
      {"As Source", fsAccepted, ""},       {"720480", fsInvalid, ""},     {"axb", fsInvalid, ""},
      {"720x", fsInvalid, ""},             {"1x1x2", fsInvalid, ""},      {"-3x4", fsCorrected, "-2x4"},
  };
  for (const auto& row : kSizes) {
    const TFrameSizeResult result = CheckFrameSize(row.Text);
    EXPECT_EQ(result.Check, row.Check) << row.Text;
    EXPECT_EQ(result.Corrected, row.Corrected) << row.Text;
  }
  EXPECT_EQ(FrameSizeCorrectionText("320x240"), "Frame Size must be a multiple of 2.\nThe correct value:320x240");
}

TEST(SettingsInput, NumbersAndTypedKeys) {
  EXPECT_TRUE(IsWholeNumberText("800"));
  EXPECT_FALSE(IsWholeNumberText("80.5"));
  EXPECT_FALSE(IsWholeNumberText(""));
  EXPECT_TRUE(IsDecimalText("80.5"));
  EXPECT_FALSE(IsDecimalText("80k"));
  EXPECT_TRUE(IsAsSourceText("AS SOURCE"));

  const struct {
    const char* Text;
    char Key;
    bool Accepted;
  } kKeys[] = {{"", 'q', true},     {"320", 'x', true}, {"320x", 'x', false}, {"320x", '2', true},
               {"320x", '\b', true}, {"32", 'a', false}};
  for (const auto& row : kKeys) EXPECT_EQ(FrameSizeKeyAccepted(row.Text, row.Key), row.Accepted) << row.Text << row.Key;
  EXPECT_TRUE(NumberKeyAccepted('7'));
  EXPECT_FALSE(NumberKeyAccepted('.'));
}

}  // namespace
}  // namespace quib
