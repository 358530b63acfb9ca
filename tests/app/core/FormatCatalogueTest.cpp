// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "app/core/FormatCatalogue.h"
#include "app/core/FormatList.h"
#include "tests/app/core/CoreTestSupport.h"

namespace quib {
namespace {

// Checks the catalogue both ways. Each code maps to its name and each name maps back to its code.
// CatalogueFormatCodes must return all codes in table order. Codes that sit between or past the
// listed ones, and a negative code, give an empty name. A name outside the table gives a false
// result.
TEST(FormatCatalogue, CodesAndNames) {
  const struct {
    int Code;
    const char* Name;
  } kFormats[] = {
      {0, "Flash SWF Format (*.swf)"},
      {100, "MPEG-1 Video (*.mpg)"},
      {101, "MPEG-2 Video (*.mpg)"},
      {102, "MPEG-4 Video (*.mp4)"},
      {103, "H.264/MPEG-4 AVC Video (*.mp4)"},
      {104, "AVI Video (*.avi)"},
      {105, "WMV Video (*.wmv)"},
      {106, "Divx Video (*.avi)"},
      {107, "Xvid Video (*.avi)"},
      {108, "DV - NTSC -Digital Video Format (*.dv)"},
      {109, "DV - PAL -Digital Video Format (*.dv)"},
      {200, "MP3 MPEG Layer-3 Audio (*.mp3)"},
      {201, "AAC Advenced Audio Codec (*.aac)"},
      {202, "M4A MPEG-4 Audio (*.m4a)"},
      {203, "WMA - Windows Meida Audio (*.wma)"},
      {204, "WAV - Waveform Audio (*.wav)"},
      {205, "OGG Vorbis Audio Codec (*.ogg)"},
      {206, "AC-3 Audio Codec (*.ac3)"},
      {300, "MP4 H.265/HEVC Video (*.mp4)"},
      {301, "WebM VP9 Video (*.webm)"},
      {302, "MKV H.264 Video (*.mkv)"},
      {303, "MP4 AV1 Video (*.mp4)"},
      {304, "Opus Audio (*.opus)"},
      {305, "FLAC Lossless Audio (*.flac)"},
  };
  std::vector<int> codes;
  for (const auto& row : kFormats) {
    EXPECT_EQ(CatalogueFormatName(row.Code), row.Name) << row.Code;
    EXPECT_EQ(CatalogueFormatCode(row.Name), row.Code) << row.Name;
    codes.push_back(row.Code);
  }
  EXPECT_EQ(CatalogueFormatCodes(), codes);
  for (const int code : {1, 2, 110, 207, 306, 400, -100}) EXPECT_EQ(CatalogueFormatName(code), "") << code;
  EXPECT_FALSE(CatalogueFormatCode("Apple iPod Video MPEG-4 Movie (*.mp4)"));

  // Group numbers equal their position, 0 to 3. The list tests below show that group N holds the
  // codes from N*100 upward, for example H2 followed by 200 to 206.
  const char* kHeadings[] = {"Flash Format", "General Video formates", "General Audio formates", "Modern formats"};
  ASSERT_EQ(CatalogueGroups().size(), 4u);
  for (int group = 0; group < 4; ++group) {
    EXPECT_EQ(CatalogueGroups()[group].Number, group);
    EXPECT_EQ(CatalogueGroups()[group].Heading, kHeadings[group]);
  }
}

// The list as "H<code>" for a heading (with "+" when collapsed) and the code of each format.
std::string Shape(const TFormatList& list) {
  // Builds the shape as a string. A collapsed group 0 gives "H0+"; an open group 2 gives "H2 200
  // 201 …". Every entry must be exactly one of heading or format, and a format's text must equal
  // its catalogue name.
  std::string shape;
  for (const auto& entry : list.Entries()) {
    if (!shape.empty()) shape += ' ';
    shape += entry.Info.IsGroup ? "H" + std::to_string(entry.Info.Code) + (entry.Info.Collapsed ? "+" : "")
                                : std::to_string(entry.Info.Code);
    EXPECT_NE(entry.Info.IsGroup, entry.Info.IsFormat);
    if (entry.Info.IsFormat) {
      EXPECT_EQ(entry.Text, CatalogueFormatName(entry.Info.Code));
    }
  }
  return shape;
}

// Toggle takes a position in the current list, so positions move as groups open. After groups 2
// and 1 are open, H0 is at 0, H1 at 1, codes 100 to 106 at 2 to 8, and Xvid (107) at 9.
TEST(FormatList, GroupsExpandCollapseAndKeepTheirStateWhenSaved) {
  const std::string folder = test::FreshFolder();
  const TSettingsStore store(folder + kSettingsFileName, folder + kFormatFileName);
  TFormatList list;
  list.Fill(store);
  EXPECT_EQ(Shape(list), "H0+ H1+ H2+ H3+");
  // The store's default format name has no catalogue entry, so lookup gives -1.
  EXPECT_EQ(list.IndexOfText(store.FormatName()), -1) << "the default name is not in the catalogue";

  list.Toggle(2);
  EXPECT_EQ(Shape(list), "H0+ H1+ H2 200 201 202 203 204 205 206 H3+");
  list.Toggle(1);
  EXPECT_EQ(Shape(list), "H0+ H1 100 101 102 103 104 105 106 107 108 109 H2 200 201 202 203 204 205 206 H3+");
  // The lookup ignores the spaces around the text.
  EXPECT_EQ(list.IndexOfText("  Xvid Video (*.avi) "), 9);
  EXPECT_EQ(list.Entries()[9].Info.Code, 107);
  list.Toggle(9);  // a format: nothing
  list.Toggle(1);
  EXPECT_EQ(Shape(list), "H0+ H1+ H2 200 201 202 203 204 205 206 H3+");
  // Opening group 0 leaves H3 as the last entry, so the next line opens group 3.
  list.Toggle(0);
  list.Toggle(list.Entries().size() - 1);

  TFormatList other;
  other.Fill(store);
  // A list filled before SaveState still shows every group collapsed.
  EXPECT_EQ(Shape(other), "H0+ H1+ H2+ H3+") << "toggling alone stores nothing";
  list.SaveState(store);
  other.Fill(store);
  EXPECT_EQ(Shape(other), "H0 0 H1+ H2 200 201 202 203 204 205 206 H3 300 301 302 303 304 305");
  // The saved section gives each group number 1 when collapsed and 0 when open; only group 1 is
  // still collapsed.
  EXPECT_EQ(test::ReadText(folder + kSettingsFileName), "[lstformat]\n0=0\n1=1\n2=0\n3=0\n");
}

}  // namespace
}  // namespace quib
