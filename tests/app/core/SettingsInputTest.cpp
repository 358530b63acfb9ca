// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "app/core/SettingsInput.h"

namespace quib {
namespace {

TEST(SettingsInput, FrameSizesWhenTheBoxIsLeft) {
  // Odd sides change, 321 becoming 320 and -3 becoming -2, and 0 becomes 2. Malformed text, such
  // as text with no x, letters, an empty side or three parts, is invalid with no correction.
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
  // Whole numbers allow a sign, and 123456789 passes while 1234567890 fails. Decimals also allow a
  // fraction and an exponent, but neither kind takes spaces, hex, nan or inf.
  const struct {
    const char* Text;
    bool Whole, Decimal;
  } kNumbers[] = {
      {"800", true, true},      {"80.5", false, true},   {"", false, false},        {"80k", false, false},
      {"+12", true, true},      {"-7", true, true},      {"123456789", true, true}, {"1234567890", false, true},
      {" 1", false, false},     {"nan", false, false},   {"inf", false, false},     {"0x10", false, false},
      {"1e3", false, true},
  };
  for (const auto& row : kNumbers) {
    EXPECT_EQ(IsWholeNumberText(row.Text), row.Whole) << row.Text;
    EXPECT_EQ(IsDecimalText(row.Text), row.Decimal) << row.Text;
  }
  EXPECT_TRUE(IsAsSourceText("AS SOURCE"));

  // A second x is refused once the text holds one, while digits and backspace still pass; 'a' is
  // refused after digits, but 'q' passes on empty text.
  const struct {
    const char* Text;
    char Key;
    bool Accepted;
  } kKeys[] = {{"", 'q', true},     {"320", 'x', true}, {"320x", 'x', false}, {"320x", '2', true},
               {"320x", '\b', true}, {"32", 'a', false}};
  for (const auto& row : kKeys) EXPECT_EQ(FrameSizeKeyAccepted(row.Text, row.Key), row.Accepted) << row.Text << row.Key;
  EXPECT_TRUE(NumberKeyAccepted('7'));
  // Number keys refuse the decimal point.
  EXPECT_FALSE(NumberKeyAccepted('.'));
}

}  // namespace
}  // namespace quib
