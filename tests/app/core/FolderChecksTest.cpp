// SPDX-License-Identifier: GPL-2.0-or-later
#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/core/FolderChecks.h"
#include "app/core/GlobalUnit.h"
#include "tests/app/core/CoreTestSupport.h"

namespace quib {
namespace {

// A home and a user folder list of the test's own.
struct TFolderFixture : test::TStoreFiles {
  // These are built after the base's Folder, so both paths lie inside the test's own folder.
  // Neither is created here.
  std::string Home = Folder + "home";
  std::string Config = Folder + "config";
  TFolderFixture() {
    // The variables change for the whole process, so each fixture sets them again.
    setenv("HOME", Home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
  }
  // Creates the config folder first, because WriteText does not create parent folders.
  void WriteUserDirs(const std::string& text) const {
    std::filesystem::create_directories(Config);
    test::WriteText(Config + "/user-dirs.dirs", text);
  }
};

// The rows fix the parsing rules. "$HOME" is replaced and a trailing slash is dropped, and escaped
// quotes are unescaped. Relative or unquoted values and other variable names fall back to
// Home/Videos.
TEST(FolderChecks, TheVideosFolderComesFromTheUsersFolderList) {
  TFolderFixture f;
  const struct {
    const char* Case;
    const char* UserDirs;  // null: no file
    std::string Expected;
  } kCases[] = {
      {"no list", nullptr, f.Home + "/Videos"},
      {"under home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_VIDEOS_DIR=\"$HOME/Filme/\"\n", f.Home + "/Filme"},
      {"absolute", "# written by hand\nXDG_VIDEOS_DIR=\"/srv/media\"\n", "/srv/media"},
      {"escaped", "XDG_VIDEOS_DIR=\"$HOME/My \\\"clips\\\"\"\n", f.Home + "/My \"clips\""},
      {"the home itself", "XDG_VIDEOS_DIR=\"$HOME/\"\n", f.Home},
      {"relative", "XDG_VIDEOS_DIR=\"Videos\"\n", f.Home + "/Videos"},
      {"unquoted", "XDG_VIDEOS_DIR=$HOME/Clips\n", f.Home + "/Videos"},
      {"another variable", "XDG_VIDEOS_DIRS=\"/srv/media\"\n", f.Home + "/Videos"},
  };
  for (const auto& row : kCases) {
    // The list left by the previous row is deleted, so rows without a list really find none.
    std::filesystem::remove(f.Config + "/user-dirs.dirs");
    if (row.UserDirs) f.WriteUserDirs(row.UserDirs);
    EXPECT_EQ(XdgVideosFolder(), row.Expected) << row.Case;
    // The default video folder is always the videos folder plus "/videoconverter".
    EXPECT_EQ(DefaultVideoFolder(), row.Expected + "/videoconverter") << row.Case;
  }
  // A relative XDG_CONFIG_HOME is ignored: the list is looked for in ~/.config.
  setenv("XDG_CONFIG_HOME", "config", 1);
  // The list goes to Home/.config, where the lookup falls back when XDG_CONFIG_HOME is relative.
  std::filesystem::create_directories(f.Home + "/.config");
  test::WriteText(f.Home + "/.config/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Movies\"\n");
  EXPECT_EQ(XdgVideosFolder(), f.Home + "/Movies");
}

// Unusable stored folders are replaced by Home/videoconverter. With no stored key, the default
// under the videos folder is kept even though it does not exist yet.
TEST(FolderChecks, StartUpReplacesFoldersThatCannotTakeAFile) {
  TFolderFixture f;
  const std::string writable = f.Folder + "out";
  std::filesystem::create_directory(writable);
  const struct {
    const char* Case;
    const char* UserDirs;  // null: no file
    const char* Stored;    // null: no key
    std::string Expected;
  } kCases[] = {
      {"writable", nullptr, writable.c_str(), writable},
      {"missing", nullptr, "/no/such/folder", f.Home + "/videoconverter"},
      {"unwritable", nullptr, "/proc", f.Home + "/videoconverter"},
      // A fresh machine keeps the default: it is made in the home folder when needed.
      {"fresh", nullptr, nullptr, f.Home + "/Videos/videoconverter"},
      {"fresh, own videos folder", "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n", nullptr, f.Home + "/Filme/videoconverter"},
      {"fresh, videos folder that cannot be made", "XDG_VIDEOS_DIR=\"/proc/videos\"\n", nullptr,
       f.Home + "/videoconverter"},
  };
  for (const auto& row : kCases) {
    // Each row first deletes the settings file and the user folder list, so the fresh rows find
    // neither left by an earlier row.
    std::filesystem::remove(f.Store.SettingsFile().FileName());
    std::filesystem::remove(f.Config + "/user-dirs.dirs");
    if (row.UserDirs) f.WriteUserDirs(row.UserDirs);
    if (row.Stored) {
      f.Store.SetOutputDir(row.Stored);
      f.Store.SetSnapOutputDir(row.Stored);
    }
    CheckStartupFolders(f.Store);
    EXPECT_EQ(f.Store.OutputDir(), row.Expected) << row.Case;
    EXPECT_EQ(f.Store.SnapOutputDir(), row.Expected) << row.Case;
    // UsableStoredFolder must agree with what the startup check chose.
    EXPECT_EQ(UsableStoredFolder(f.Store.OutputDir()), row.Expected) << row.Case;
  }
  // The startup check only decides on paths; it never creates the home folder.
  EXPECT_FALSE(std::filesystem::exists(f.Home)) << "created only when needed";
}

// Also when run as root, a first run makes its folder in the home folder only,
// and a folder stored by an earlier version stays where it is.
TEST(FolderChecks, ADefaultRunMakesNothingOutsideTheHomeFolder) {
  TFolderFixture f;
  test::TFakePrompts prompts;
  // The state before the test is recorded, because the folder may already exist on the machine
  // running the tests.
  const bool rootFolderExisted = std::filesystem::exists("/videoconverter");
  CheckStartupFolders(f.Store);
  // Converted files and snapshots share one folder, which is created with its parents and without
  // any prompt.
  EXPECT_EQ(PrepareOutputFolder(f.Store, ofConverted, prompts), f.Home + "/Videos/videoconverter");
  EXPECT_EQ(PrepareOutputFolder(f.Store, ofSnapshots, prompts), f.Home + "/Videos/videoconverter");
  EXPECT_TRUE(std::filesystem::is_directory(f.Home + "/Videos/videoconverter"));
  EXPECT_TRUE(prompts.Shown.empty());
  EXPECT_EQ(std::filesystem::exists("/videoconverter"), rootFolderExisted);

  // A stored folder that cannot be made falls back inside the home folder too.
  f.Store.SetOutputDir("/proc/out");
  // With the home gone and the videos folder unmakeable, the only place left is
  // Home/videoconverter.
  std::filesystem::remove_all(f.Home);
  f.WriteUserDirs("XDG_VIDEOS_DIR=\"/proc/videos\"\n");
  EXPECT_EQ(PrepareOutputFolder(f.Store, ofConverted, prompts), f.Home + "/videoconverter");
  EXPECT_EQ(std::filesystem::exists("/videoconverter"), rootFolderExisted);

  const std::string earlier = f.Folder + "earlier";
  std::filesystem::create_directory(earlier);
  // An existing writable folder outside the home folder survives the startup check unchanged.
  f.Store.SetOutputDir(earlier);
  CheckStartupFolders(f.Store);
  EXPECT_EQ(f.Store.OutputDir(), earlier);
}

TEST(FolderChecks, OutputFolderIsCreatedOrReplacedWithTheUsersOwn) {
  TFolderFixture f;
  test::TFakePrompts prompts;
  // The first fallback cannot be made, so the second one in the home folder is the one used.
  const std::vector<std::string> fallbacks = {"/proc/videoconverter", f.Home + "/videoconverter"};

  f.Store.SetOutputDir(f.Folder + "a/b/c");
  // The missing parents a and b are created along with c.
  EXPECT_EQ(PrepareOutputFolder(f.Store, ofConverted, prompts, fallbacks), f.Folder + "a/b/c");
  EXPECT_TRUE(std::filesystem::is_directory(f.Folder + "a/b/c"));
  EXPECT_TRUE(prompts.Shown.empty());

  f.Store.SetSnapOutputDir("/proc/snaps");
  // Only the snapshot key is replaced, and the user is warned once with the failed path and the
  // replacement.
  EXPECT_EQ(PrepareOutputFolder(f.Store, ofSnapshots, prompts, fallbacks), f.Home + "/videoconverter");
  EXPECT_TRUE(std::filesystem::is_directory(f.Home + "/videoconverter"));
  EXPECT_EQ(f.Store.SnapOutputDir(), f.Home + "/videoconverter");
  EXPECT_EQ(f.Store.OutputDir(), f.Folder + "a/b/c");
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_EQ(prompts.Shown[0].Caption, "Warning");
  EXPECT_EQ(prompts.Shown[0].Text, "Cannot create output directory:/proc/snaps.It will create default directory " +
                                       f.Home + "/videoconverter!");

  f.Store.SetOutputDir("/proc/out");
  // When every fallback fails, the error is raised and the stored folder is left as it was.
  EXPECT_EQ(test::FailureOf([&] { PrepareOutputFolder(f.Store, ofConverted, prompts, {"/proc/videoconverter"}); }),
            "Cannot create output directory:/proc/out.");
  EXPECT_EQ(f.Store.OutputDir(), "/proc/out");

  // The videos folder comes before the bare home folder in the fallback order.
  EXPECT_EQ(DefaultVideoFolders(),
            (std::vector<std::string>{f.Home + "/Videos/videoconverter", f.Home + "/videoconverter"}));
}

}  // namespace
}  // namespace quib
