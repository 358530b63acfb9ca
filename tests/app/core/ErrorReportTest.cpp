// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "app/core/ErrorReport.h"
#include "engine/runtime/EngineError.h"
#include "tests/app/core/CoreTestSupport.h"

namespace quib {
namespace {

// Only the last byte is compared. '!' and ')' sort before '.', so nothing is added, while '/' and
// digits sort after it. The final UTF-8 byte of "é" counts as above '.', and an empty message
// stays empty.
TEST(ErrorReport, AppendsAFullStopAfterCharactersThatSortAfterIt) {
  const struct {
    const char *Message, *Shown;
  } kCases[] = {
      {"Unknown target type", "Unknown target type."}, {"Done.", "Done."}, {"Stop!", "Stop!"},
      {"(closed)", "(closed)"}, {"file.avi/", "file.avi/."}, {"12", "12."}, {"", ""}, {"Café", "Café."},
  };
  for (const auto& row : kCases) EXPECT_EQ(ErrorReportText(row.Message), row.Shown) << row.Message;
}

TEST(ErrorReport, EngineErrorsWarnOtherErrorsAlarm) {
  test::TFakePrompts prompts;
  ReportError(EAssertionFailed("frame_rate is invalid."), "Title", prompts);
  ReportError(std::runtime_error("Cannot write /x"), "Title", prompts);
  ASSERT_EQ(prompts.Shown.size(), 2u);
  EXPECT_EQ(prompts.Shown[0].Caption, "Title");
  EXPECT_EQ(prompts.Shown[0].Text, "frame_rate is invalid.");
  // An engine assertion keeps its text unchanged and gets a warning icon. Any other exception gets
  // the full stop rule and an error icon.
  EXPECT_EQ(prompts.Shown[0].Icon, miWarning);
  EXPECT_EQ(prompts.Shown[1].Text, "Cannot write /x.");
  EXPECT_EQ(prompts.Shown[1].Icon, miError);
}

}  // namespace
}  // namespace quib
