// SPDX-License-Identifier: GPL-2.0-or-later
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/core/GlobalUnit.h"
#include "tests/app/core/CoreTestSupport.h"

namespace quib {
namespace {

using test::FreshFolder;
using test::ReadText;
using test::WriteText;

// A non-empty QUIB_DATA_DIR wins and gains a trailing slash if it lacks one. An empty or unset one
// falls to an absolute XDG_DATA_HOME plus quibvidira/. A relative XDG_DATA_HOME, or none, falls
// back to HOME/.local/share/quibvidira/.
TEST(GlobalObject, DataFolderFollowsTheEnvironment) {
  const struct {
    const char *DataDir, *XdgDataHome, *Expected;
  } kCases[] = {
      {"/data/quib", "/xdg", "/data/quib/"},
      {"/data/quib/", nullptr, "/data/quib/"},
      {"", "/xdg", "/xdg/quibvidira/"},
      {nullptr, "/xdg/", "/xdg/quibvidira/"},
      {nullptr, "relative/xdg", "/home/someone/.local/share/quibvidira/"},
      {nullptr, nullptr, "/home/someone/.local/share/quibvidira/"},
  };
  // HOME is fixed so the two fallback rows have a known result.
  setenv("HOME", "/home/someone", 1);
  for (const auto& row : kCases) {
    row.DataDir ? setenv("QUIB_DATA_DIR", row.DataDir, 1) : unsetenv("QUIB_DATA_DIR");
    row.XdgDataHome ? setenv("XDG_DATA_HOME", row.XdgDataHome, 1) : unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(TGlobalObject::DataFolder(), row.Expected)
        << (row.DataDir ? row.DataDir : "-") << " " << (row.XdgDataHome ? row.XdgDataHome : "-");
  }
}

// The data folder new/data does not exist beforehand, so StartUp must create it, copy the shipped
// file and write a settings file with volume 64. The second StartUp finds both files edited and
// must leave them alone.
TEST(GlobalObject, StartUpInstallsTheFormatFileOnceAndSetsTheFields) {
  const std::string folder = FreshFolder();
  const std::string shipped = folder + "shipped.ini";
  WriteText(shipped, "[formatInfo1]\nFormat=ipod\n");
  const std::string data = folder + "new/data";
  setenv("QUIB_DATA_DIR", data.c_str(), 1);

  TGlobalObject global;
  global.StartUp(shipped);
  EXPECT_EQ(global.SettingsIniPath(), data + "/quibvidiraconverter.ini");
  EXPECT_EQ(global.FormatIniPath(), data + "/quibvidiraformat.ini");
  EXPECT_EQ(ReadText(global.FormatIniPath()), "[formatInfo1]\nFormat=ipod\n");
  EXPECT_EQ(ReadText(global.SettingsIniPath()), "[settings]\nvolume=64\n") << "a first run's preview is not silent";
  EXPECT_EQ(global.Settings().FormatKeyword(1), "ipod");
  EXPECT_EQ(global.VersionText(), " ver 1.50 ");

  WriteText(global.FormatIniPath(), "[formatInfo1]\nFormat=changed\n");
  WriteText(global.SettingsIniPath(), "[settings]\nmute=1\n");
  TGlobalObject again;
  again.StartUp(shipped);
  EXPECT_EQ(again.Settings().FormatKeyword(1), "changed") << "never overwritten";
  EXPECT_EQ(again.Settings().Volume(), 0) << "a settings file of the user's keeps its missing volume";
}

// Each message names the paths involved and the system's reason. Under /proc the folder itself
// cannot be made, so that error comes before any copy is tried.
TEST(GlobalObject, StartUpReportsAMissingFolderOrFormatFile) {
  const std::string folder = FreshFolder();
  setenv("QUIB_DATA_DIR", (folder + "data").c_str(), 1);
  TGlobalObject global;
  EXPECT_EQ(test::FailureOf([&] { global.StartUp(folder + "no-such.ini"); }),
            "Cannot copy the format file " + folder + "no-such.ini to " + folder +
                "data/quibvidiraformat.ini: No such file or directory.");
  setenv("QUIB_DATA_DIR", "/proc/quib", 1);
  EXPECT_EQ(test::FailureOf([&] { global.StartUp(folder + "no-such.ini"); }),
            "Cannot create the data folder /proc/quib/: No such file or directory.");
}

// Empty values leave the earlier value in place. For the settings path "abc" is also refused,
// while "/a/b" is accepted, and one-letter help and website addresses are kept.
TEST(GlobalObject, SettersIgnoreValuesTooShortToMeanSomething) {
  TGlobalObject global;
  global.SetSettingsIniPath("/a/b.ini");
  global.SetSettingsIniPath("abc");
  global.SetFormatIniPath("/a/c.ini");
  global.SetFormatIniPath("");
  global.SetEditionTitle("Edition");
  global.SetEditionTitle("");
  global.SetVersionText(" 2.0 ");
  global.SetVersionText("");
  global.SetHelpAddress("h");
  global.SetWebsiteAddress("w");
  global.SetWebsiteAddress("");
  EXPECT_EQ(global.SettingsIniPath(), "/a/b.ini");
  EXPECT_EQ(global.FormatIniPath(), "/a/c.ini");
  EXPECT_EQ(global.EditionTitle(), "Edition");
  EXPECT_EQ(global.VersionText(), " 2.0 ");
  EXPECT_EQ(global.HelpAddress(), "h");
  EXPECT_EQ(global.WebsiteAddress(), "w");
  global.SetSettingsIniPath("/a/b");
  EXPECT_EQ(global.SettingsIniPath(), "/a/b");
}

// The result is the first number, a dot, then the next three numbers joined with no separator,
// with missing ones counted as 0, all between two spaces. So "1.50.2" gives 50, 2 and 0, which
// reads " 1.5020 ".
TEST(GlobalObject, VersionTextJoinsTheLastThreeNumbers) {
  const struct {
    const char *Version, *Text;
  } kCases[] = {{"4.8.0.16", " 4.8016 "}, {"1.0.0.0", " 1.000 "}, {"1.50.2", " 1.5020 "}, {"3", " 3.000 "}};
  for (const auto& row : kCases) EXPECT_EQ(VersionTextOf(row.Version), row.Text) << row.Version;
}

// The probe must remove whatever it creates, so afterwards the folder holds only "file". A path
// without its trailing slash still counts as writable, while a missing path, a regular file, /proc
// and an empty path do not.
TEST(GlobalObject, WritableFolderTestLeavesNothingBehind) {
  const std::string folder = FreshFolder();
  WriteText(folder + "file", "");
  const struct {
    std::string Folder;
    bool Writable;
  } kCases[] = {
      {folder, true}, {folder.substr(0, folder.size() - 1), true}, {folder + "missing", false},
      {folder + "file", false}, {"/proc", false}, {"", false},
  };
  for (const auto& row : kCases) EXPECT_EQ(TGlobalObject::IsDirectoryWritable(row.Folder), row.Writable) << row.Folder;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// RightPart gives the last Count characters, the whole text when Count is longer, and nothing for
// Count 0 or empty text. ShareAddress percent-encodes ':', '/', ' ', '?' and '=' in the shared
// address.
TEST(GlobalObject, ProfileFolderRightPartsAndShareAddresses) {
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(TGlobalObject::UserProfileFolder(), "/home/someone");

  const struct {
    const char* Text;
    int Count;
    const char* Right;
  } kCases[] = {{"/videos/", 1, "/"}, {"/videos", 1, "s"}, {"ab", 5, "ab"}, {"ab", 0, ""}, {"", 1, ""}};
  for (const auto& row : kCases) EXPECT_EQ(TGlobalObject::RightPart(row.Text, row.Count), row.Right) << row.Text;

  EXPECT_EQ(ShareAddress(ssReddit, "https://a.b/c d?e=f"),
            "https://www.reddit.com/submit?url=https%3A%2F%2Fa.b%2Fc%20d%3Fe%3Df");
  EXPECT_EQ(ShareAddress(ssFacebook, "x"), "https://www.facebook.com/sharer/sharer.php?u=x");
}

}  // namespace
}  // namespace quib
