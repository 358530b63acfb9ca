// SPDX-License-Identifier: GPL-2.0-or-later
// User-given file names on their way to the libraries: absolute unless they
// spell a URL, and special files told apart before anything opens them.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/runtime/LocalFiles.h"
#include "tests/support/MediaFactory.h"

namespace quib {
namespace {

// The cases expect a URL only when a scheme made of letters, digits, plus, dot or minus starts the
// name and is followed by "://". A missing "//", a leading digit, an empty scheme, a scheme after
// a folder, an absolute path and the empty name all count as file names.
TEST(LocalFiles, OnlyANameThatSpellsItsSchemeIsAUrl) {
  const struct {
    const char* Name;
    bool Url;
  } kCases[] = {
      {"http://host/a.mp4", true}, {"rtp+x.y-z://h", true}, {"file:///tmp/a", true},
      {"http:host:80", false},     {"pipe:0.mp4", false},   {"a:b.mp4", false},
      {"://a", false},             {"1http://a", false},    {"dir/http://a", false},
      {"/abs/a.mp4", false},       {"", false},
  };
  for (const auto& row : kCases) EXPECT_EQ(IsExplicitUrl(row.Name), row.Url) << row.Name;
}

// Each relative name is joined to the working folder and tidied: doubled slashes and "." parts go,
// ".." stays, and a trailing slash is kept. The empty name stays empty, and a colon name that is
// not a URL, such as "pipe:0.mp4", is a file.
TEST(LocalFiles, RelativeNamesBecomeAbsolute) {
  const std::string here = std::filesystem::current_path().string();
  const struct {
    std::string Name, Expected;
  } kCases[] = {
      {"a.mp4", here + "/a.mp4"},
      {"./a:b.mp4", here + "/a:b.mp4"},
      {"pipe:0.mp4", here + "/pipe:0.mp4"},
      {"sub//./x.avi", here + "/sub/x.avi"},
      {"../up.avi", here + "/../up.avi"},
      {"/abs/./a.mp4", "/abs/a.mp4"},
      {"out/", here + "/out/"},
      {"/out/./", "/out/"},
      {"", ""},
  };
  for (const auto& row : kCases) EXPECT_EQ(AbsoluteFileName(row.Name), row.Expected) << row.Name;
  // FileArgument passes a URL through untouched and makes any other name absolute, so
  // "http:host:80" becomes a file in the working folder.
  EXPECT_EQ(FileArgument("http://host/a.mp4"), "http://host/a.mp4");
  EXPECT_EQ(FileArgument("http:host:80"), here + "/http:host:80");
}

TEST(LocalFiles, SpecialFilesAreNamedAndRegularOnesPass) {
  const std::string folder = test::TempDir() + "special/";
  std::filesystem::create_directories(folder);
  const std::string fifo = folder + "pipe.avi", regular = folder + "file.avi";
  // mkfifo puts a real named pipe on disk for the pipe case; /dev/null gives the character-device
  // case.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(regular) << "x";
  const struct {
    std::string Name, Kind;
  } kCases[] = {
      {fifo, "a named pipe"},
      {"/dev/null", "a character device"},
      {regular, ""},
      {folder, ""},
      {folder + "missing.avi", ""},
  };
  // A folder and a missing name both give the empty kind, the same as a regular file.
  for (const auto& row : kCases) EXPECT_EQ(SpecialFileKind(row.Name), row.Kind) << row.Name;
  EXPECT_NE(NotRegularFileMessage("a named pipe").find("a named pipe, not a regular file"), std::string::npos);
}

TEST(LocalFiles, SpellingsOfOneFileAreTheSameFile) {
  const std::string folder = test::TempDir() + "same/";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "a.avi") << "a";
  std::ofstream(folder + "b.avi") << "a";
  std::filesystem::create_symlink(folder + "a.avi", folder + "link.avi");
  // The "./" spelling and the symlink lead to the same file. b.avi holds the same bytes but is a
  // different file, and a missing name never matches.
  EXPECT_TRUE(IsSameFile(folder + "a.avi", folder + "./a.avi"));
  EXPECT_TRUE(IsSameFile(folder + "a.avi", folder + "link.avi"));
  EXPECT_FALSE(IsSameFile(folder + "a.avi", folder + "b.avi"));
  EXPECT_FALSE(IsSameFile(folder + "a.avi", folder + "missing.avi"));
}

}  // namespace
}  // namespace quib
