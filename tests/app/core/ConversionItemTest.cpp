// SPDX-License-Identifier: GPL-2.0-or-later
// Conversion items of new rows and the names of converted files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/ConversionItem.h"
#include "app/core/DestinationName.h"
#include "tests/support/MediaFactory.h"

namespace quib {
namespace {

// 83999999 microseconds is truncated to 83 seconds, not rounded. A default-constructed record
// starts in "lbox", while NewFilesRecord takes the zoom it is given.
TEST(ConversionItem, NewItemHasNeutralValues) {
  const TlvFilesRecord item = NewFilesRecord("/clips/a.avi", "/out/a_(new)_ipod.mp4", 83999999, "pan");
  EXPECT_EQ(item.SourceFile, "/clips/a.avi");
  EXPECT_EQ(item.DestinationFile, "/out/a_(new)_ipod.mp4");
  EXPECT_EQ(item.DurationSeconds, 83);
  EXPECT_EQ(item.TrimStart, 0);
  EXPECT_EQ(item.TrimLength, 0);
  EXPECT_EQ(item.ZoomMode, "pan");
  EXPECT_EQ(item.CropTop + item.CropLeft + item.CropBottom + item.CropRight, 0);
  EXPECT_EQ(item.CropTopView + item.CropLeftView + item.CropBottomView + item.CropRightView, 0);
  EXPECT_TRUE(item.WaterMarks.empty());
  EXPECT_EQ(item.Brightness, 255);
  EXPECT_EQ(item.Contrast, 0);
  EXPECT_EQ(item.Saturation, 255);
  EXPECT_EQ(item.Exposure, 0);
  EXPECT_EQ(TlvFilesRecord().ZoomMode, "lbox");
}

// Negative durations, INT64_MIN included, give 0 seconds.
TEST(ConversionItem, UnknownDurationIsZeroSeconds) {
  EXPECT_EQ(NewFilesRecord("a", "b", INT64_MIN, "lbox").DurationSeconds, 0);
  EXPECT_EQ(NewFilesRecord("a", "b", -1, "lbox").DurationSeconds, 0);
}

class DestinationNameTest : public testing::Test {
protected:
  // Each test works in a folder named after itself, so names taken in one test do not affect
  // another.
  void SetUp() override {
    Folder = test::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(Folder);
  }
  // Takes a name by writing a small file under it.
  void Touch(const std::string& name) { std::ofstream(Folder + "/" + name) << "taken"; }

  std::string Folder;
};

TEST_F(DestinationNameTest, FreeNameGetsTheMarker) {
  EXPECT_EQ(MakeDestinationName(Folder, "/clips/holiday.avi", "_ipod.swf"), Folder + "/holiday_(new)_ipod.swf");
  EXPECT_EQ(MakeDestinationName(Folder + "/", "/clips/holiday.avi", ".mp4"), Folder + "/holiday_(new).mp4");
}

// The counter takes the lowest free number: with _(new_3) taken and _(new_2) still free, _(new_2)
// is returned again.
TEST_F(DestinationNameTest, TakenNamesAreCountedPast) {
  Touch("holiday_(new)_ipod.swf");
  EXPECT_EQ(MakeDestinationName(Folder, "/clips/holiday.avi", "_ipod.swf"), Folder + "/holiday_(new_1)_ipod.swf");
  Touch("holiday_(new_1)_ipod.swf");
  EXPECT_EQ(MakeDestinationName(Folder, "/clips/holiday.avi", "_ipod.swf"), Folder + "/holiday_(new_2)_ipod.swf");
  Touch("holiday_(new_3)_ipod.swf");
  EXPECT_EQ(MakeDestinationName(Folder, "/clips/holiday.avi", "_ipod.swf"), Folder + "/holiday_(new_2)_ipod.swf");
  // Only the same suffix counts.
  EXPECT_EQ(MakeDestinationName(Folder, "/clips/holiday.avi", ".swf"), Folder + "/holiday_(new).swf");
}

// A directory and a link to a missing target both occupy a name, so the check looks at the name
// itself, not at what a link points to.
TEST_F(DestinationNameTest, FoldersAndLinksTakeNamesToo) {
  std::filesystem::create_directory(Folder + "/clip_(new).mp4");
  std::filesystem::create_symlink(Folder + "/nowhere", Folder + "/clip_(new_1).mp4");
  EXPECT_EQ(MakeDestinationName(Folder, "/clips/clip.avi", ".mp4"), Folder + "/clip_(new_2).mp4");
}

// Only the last extension is cut; a dot in a folder name, a name that starts with a dot and
// non-ASCII bytes pass through unchanged.
TEST_F(DestinationNameTest, BaseNameDropsFolderAndLastExtensionOnly) {
  const struct {
    const char* Source;
    const char* Name;
  } cases[] = {{"/a/b.c/movie.part1.avi", "movie.part1_(new).mp4"},
               {"/a/b.c/noext", "noext_(new).mp4"},
               {"/a/.hidden", ".hidden_(new).mp4"},
               {"relative.avi", "relative_(new).mp4"},
               {"/a/Ünïcødé клип.avi", "Ünïcødé клип_(new).mp4"}};
  for (const auto& c : cases) EXPECT_EQ(MakeDestinationName(Folder, c.Source, ".mp4"), Folder + "/" + c.Name);
}

TEST_F(DestinationNameTest, TooLongBaseNamesAreShortenedToFit) {
  // 250 bytes of two-byte characters: the cut never splits one.
  std::string base;
  // Beside the 10-byte "_(new).mp4", this 250-byte base cannot fit in 255 bytes, so at most 245
  // bytes of it fit, and an even cut keeps no more than 244.
  for (int i = 0; i < 125; ++i) base += "\xC3\xA9";
  for (int taken = 0; taken <= 12; ++taken) {
    const std::string name = MakeDestinationName(Folder, "/clips/" + base + ".avi", ".mp4");
    const std::string file = name.substr(Folder.size() + 1);
    const std::string marker = taken == 0 ? "_(new).mp4" : "_(new_" + std::to_string(taken) + ").mp4";
    EXPECT_LE(file.size(), 255u);
    EXPECT_EQ(file.substr(file.size() - marker.size()), marker);
    const std::string kept = file.substr(0, file.size() - marker.size());
    EXPECT_EQ(kept.size() % 2, 0u) << kept.size();
    EXPECT_EQ(base.compare(0, kept.size(), kept), 0);
    // Creating each result pushes the next call to the next counter, up to the 13-byte
    // "_(new_12).mp4", which leaves even less room for the base.
    ASSERT_TRUE(std::ofstream(name) << "taken") << file.size();
  }
}

}  // namespace
}  // namespace quib
