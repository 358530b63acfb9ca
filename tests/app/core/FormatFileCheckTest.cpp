// SPDX-License-Identifier: GPL-2.0-or-later
// The format file checked at start: a damaged one is set aside and replaced
// by the shipped copy; when even that is damaged, nothing can run.

#include <filesystem>

#include <gtest/gtest.h>

#include "app/core/FormatFileCheck.h"
#include "app/core/GlobalUnit.h"
#include "tests/app/core/CoreTestSupport.h"

namespace quib {
namespace {

using test::FreshFolder;
using test::ReadText;
using test::WriteText;

// The shipped file with one key's line taken out.
std::string WithoutLine(const std::string& text, const std::string& line) {
  // The line must be in the text. Otherwise find gives npos and erase throws std::out_of_range.
  std::string changed = text;
  changed.erase(changed.find(line), line.size());
  return changed;
}

// Every damaged case is written into a fresh folder. The notice must name the damage and the
// problem found. Afterwards the installed file equals the shipped copy byte for byte, the old
// content sits unchanged beside it as ".damaged", and the repaired file reports no problem.
TEST(FormatFileCheck, ADamagedFileIsSetAsideAndReplaced) {
  const std::string shipped = ReadText(QUIB_SHIPPED_FORMAT_FILE);
  const struct {
    const char* Name;
    std::string Text;
    const char* Problem;
  } kCases[] = {
      {"empty", "", "has no section [formatInfo1]"},
      {"foreign", "[Desktop Entry]\nName=Something else\n", "has no section [formatInfo1]"},
      {"binary", std::string("\x00\xff\x13[\x01", 5), "has no section [formatInfo1]"},
      {"no FileExt", WithoutLine(shipped, "FileExt=avi\n"), "has no FileExt"},
      {"no section", WithoutLine(shipped, "[formatInfo1]\n"), "has no section [formatInfo1]"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    const std::string folder = FreshFolder();
    const std::string installed = folder + "formats.ini";
    WriteText(installed, row.Text);
    const std::string notice = RepairFormatFile(installed, QUIB_SHIPPED_FORMAT_FILE);
    EXPECT_NE(notice.find("was damaged"), std::string::npos) << notice;
    EXPECT_NE(notice.find(row.Problem), std::string::npos) << notice;
    EXPECT_EQ(ReadText(installed), shipped);
    EXPECT_EQ(ReadText(installed + ".damaged"), row.Text);
    EXPECT_EQ(FormatFileProblem(installed), "");
  }
}

// A sound file gives an empty notice and no ".damaged" copy.
TEST(FormatFileCheck, ASoundFileIsLeftAlone) {
  const std::string installed = FreshFolder() + "formats.ini";
  std::filesystem::copy_file(QUIB_SHIPPED_FORMAT_FILE, installed);
  EXPECT_EQ(RepairFormatFile(installed, QUIB_SHIPPED_FORMAT_FILE), "");
  EXPECT_FALSE(std::filesystem::exists(installed + ".damaged"));
}

// The shipped copy here has a section but no FileExt, so it is damaged too. The repair must fail
// with a "cannot run" message before it touches the installed file.
TEST(FormatFileCheck, WithoutASoundCopyTheConverterCannotRun) {
  const std::string folder = FreshFolder();
  WriteText(folder + "formats.ini", "");
  WriteText(folder + "shipped.ini", "[formatInfo1]\nFormat=ipod\n");
  const std::string failure =
      test::FailureOf([&] { RepairFormatFile(folder + "formats.ini", folder + "shipped.ini"); });
  EXPECT_NE(failure.find("cannot run"), std::string::npos) << failure;
  EXPECT_EQ(ReadText(folder + "formats.ini"), "") << "left as it was";
}

}  // namespace
}  // namespace quib
