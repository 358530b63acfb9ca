// SPDX-License-Identifier: GPL-2.0-or-later
#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/core/FolderChecks.h"
#include "app/core/GlobalUnit.h"
#include "tests/app/core/CoreTestSupport.h"

namespace quib {
namespace {

struct TFolderFixture : test::TStoreFiles {
  std::string Home = Folder + "home";
  TFolderFixture() { setenv("HOME", Home.c_str(), 1); }
};

TEST(FolderChecks, StartUpReplacesFoldersThatCannotTakeAFile) {
  TFolderFixture f;
  const std::string writable = f.Folder + "out";
  std::filesystem::create_directory(writable);
  // A fresh machine tests the default folder, which normally does not exist.
  const std::string freshResult =
      TGlobalObject::IsDirectoryWritable(kDefaultVideoFolder) ? kDefaultVideoFolder : f.Home + "/videoconverter";
  const struct {
    const char* Case;
    const char* Stored;  // null: no key
    std::string Expected;
  } kCases[] = {
      {"writable", writable.c_str(), writable},
      {"missing", "/no/such/folder", f.Home + "/videoconverter"},
      {"unwritable", "/proc", f.Home + "/videoconverter"},
      {"fresh", nullptr, freshResult},
  };
  for (const auto& row : kCases) {
    std::filesystem::remove(f.Store.SettingsFile().FileName());
    if (row.Stored) {
      f.Store.SetOutputDir(row.Stored);
      f.Store.SetSnapOutputDir(row.Stored);
    }
    CheckStartupFolders(f.Store);
    EXPECT_EQ(f.Store.OutputDir(), row.Expected) << row.Case;
    EXPECT_EQ(f.Store.SnapOutputDir(), row.Expected) << row.Case;
  }
  EXPECT_FALSE(std::filesystem::exists(f.Home)) << "created only when needed";
}

TEST(FolderChecks, OutputFolderIsCreatedOrReplacedWithTheUsersOwn) {
  TFolderFixture f;
  test::TFakePrompts prompts;
  const std::vector<std::string> fallbacks = {"/proc/videoconverter", f.Home + "/videoconverter"};

  f.Store.SetOutputDir(f.Folder + "a/b/c");
  EXPECT_EQ(PrepareOutputFolder(f.Store, ofConverted, prompts, fallbacks), f.Folder + "a/b/c");
  EXPECT_TRUE(std::filesystem::is_directory(f.Folder + "a/b/c"));
  EXPECT_TRUE(prompts.Shown.empty());

  f.Store.SetSnapOutputDir("/proc/snaps");
  EXPECT_EQ(PrepareOutputFolder(f.Store, ofSnapshots, prompts, fallbacks), f.Home + "/videoconverter");
  EXPECT_TRUE(std::filesystem::is_directory(f.Home + "/videoconverter"));
  EXPECT_EQ(f.Store.SnapOutputDir(), f.Home + "/videoconverter");
  EXPECT_EQ(f.Store.OutputDir(), f.Folder + "a/b/c");
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_EQ(prompts.Shown[0].Caption, "Warning");
  EXPECT_EQ(prompts.Shown[0].Text, "Cannot create output directory:/proc/snaps.It will create default directory " +
                                       f.Home + "/videoconverter!");

  f.Store.SetOutputDir("/proc/out");
  EXPECT_EQ(test::FailureOf([&] { PrepareOutputFolder(f.Store, ofConverted, prompts, {"/proc/videoconverter"}); }),
            "Cannot create output directory:/proc/out.");
  EXPECT_EQ(f.Store.OutputDir(), "/proc/out");

  EXPECT_EQ(DefaultVideoFolders(), (std::vector<std::string>{"/videoconverter", f.Home + "/videoconverter"}));
}

}  // namespace
}  // namespace quib
