// SPDX-License-Identifier: GPL-2.0-or-later
#include <set>

#include <gtest/gtest.h>

#include "app/core/FormatAvailability.h"
#include "app/core/FormatList.h"
#include "tests/app/core/CoreTestSupport.h"

namespace quib {
namespace {

// The libraries of a build that lacks the named encoders.
TEncoderCheck Lacking(std::set<std::string> missing) {
  // The set is captured by value, so the check stays valid after the argument is gone.
  return [missing](const std::string& name) { return missing.count(name) == 0; };
}

// "MOV" is usable even with "mov" missing, because no encoder is checked for it. "VP11" has no
// encoder name, so it is never usable.
TEST(FormatAvailability, EncoderEntriesAreUsableWhenTheLibrariesHaveThem) {
  const struct {
    TChoiceList List;
    const char* Entry;
    std::set<std::string> Missing;
    bool Usable;
  } kEntries[] = {
      {clVideoEncoder, "H265", {}, true},
      {clVideoEncoder, "H265", {"libx265"}, false},
      {clVideoEncoder, "vp9", {"libx265"}, true},
      {clVideoEncoder, "MOV", {"mov"}, true},  // left to the container
      {clVideoEncoder, "VP11", {}, false},     // no encoder name at all
      {clAudioEncoder, "Opus", {"libopus"}, false},
      {clAudioEncoder, "AAC", {"libx265"}, true},
  };
  for (const auto& row : kEntries)
    EXPECT_EQ(EncoderEntryUsable(row.List, row.Entry, Lacking(row.Missing)), row.Usable) << row.Entry;
}

// Only the default entry counts: index 1 selects H265, so a missing libx264 does not stop the
// format. The "null" video list and empty lists need no encoder.
TEST(FormatAvailability, AFormatRunsWhenItsDefaultEncodersAreUsable) {
  TFormatChoices video;
  video.Lists[clVideoEncoder] = "H264,H265";
  video.DefaultIndexes[clVideoEncoder] = 1;
  video.Lists[clAudioEncoder] = "AAC";
  TFormatChoices sound;
  sound.Lists[clVideoEncoder] = "null";
  sound.Lists[clAudioEncoder] = "Opus";
  TFormatChoices nothingToEncode;
  const struct {
    const char* Name;
    // A reference to the local choice sets above, so the rows stay valid only within this test.
    const TFormatChoices& Choices;
    std::set<std::string> Missing;
    bool Runs;
  } kFormats[] = {
      {"all there", video, {}, true},
      {"default video encoder missing", video, {"libx265"}, false},
      {"another entry missing", video, {"libx264"}, true},
      {"sound encoder missing", sound, {"libopus"}, false},
      {"sound only", sound, {"libx265"}, true},
      {"no lists", nothingToEncode, {"libopus"}, true},
  };
  for (const auto& row : kFormats) EXPECT_EQ(FormatRunsHere(row.Choices, Lacking(row.Missing)), row.Runs) << row.Name;
}

TEST(FormatAvailability, TheFormatListHidesWhatCannotRun) {
  const std::string folder = test::FreshFolder();
  test::WriteText(folder + kFormatFileName,
                  "[formatInfo300]\nVideoEncoder=H265\nAudioEncoder=AAC\n"
                  "[formatInfo301]\nVideoEncoder=VP11\nAudioEncoder=Opus\n");
  const TSettingsStore settings(folder + kSettingsFileName, folder + kFormatFileName);
  // Group 3 is expanded so that its entries appear in the filled list.
  settings.SetGroupCollapsed(3, false);
  TFormatList list;
  list.Fill(settings);
  // Going by these expectations, the VP11 format is hidden because no encoder exists for it, while
  // the H265 format and Opus audio stay listed.
  EXPECT_GE(list.IndexOfText("MP4 H.265/HEVC Video (*.mp4)"), 0);
  EXPECT_EQ(list.IndexOfText("WebM VP9 Video (*.webm)"), -1);
  EXPECT_GE(list.IndexOfText("Opus Audio (*.opus)"), 0);
}

}  // namespace
}  // namespace quib
