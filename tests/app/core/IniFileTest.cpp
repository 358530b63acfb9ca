// SPDX-License-Identifier: GPL-2.0-or-later
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "app/core/IniFile.h"
#include "tests/app/core/CoreTestSupport.h"

namespace quib {
namespace {

using test::FreshFolder;
using test::ReadText;
using test::WriteText;

// A file that does not exist yet makes every read return its default.
TEST(IniFile, ReadsLikeThePrivateProfileFunctions) {
  const std::string file = FreshFolder() + "a.ini";
  const TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("settings", "OutPutDir", "dflt"), "dflt") << "missing file";

  WriteText(file,
            "orphan=outside any section\n"
            "; comment=not a key\n"
            "[Settings]\n"
            "  OutPutDir =  /home/me/videos  \n"
            "empty=\n"
            "quoted=\" two blanks \"\n"
            "half=\"open\n"
            "single='x'\n"
            "eq=a=b\n"
            "no equals sign\n"
            ";volume=9\n"
            "volume=12\n"
            "Volume=99\n"
            "[ other ]\n"
            "volume=7\n"
            "[settings]\n"
            "late=second section of the same name\n");
  // Lines before any section, lines beginning with ';', and lines with no '=' hold no keys. Only
  // the first '=' splits the key from the value.
  const struct {
    const char *Section, *Key, *Expected;
  } kCases[] = {
      {"settings", "outputdir", "/home/me/videos"},  // names without case, value trimmed
      {"SETTINGS", "OUTPUTDIR", "/home/me/videos"},
      {"settings", "empty", ""},                     // present but empty: not the default
      {"settings", "quoted", " two blanks "},        // one pair of quotes goes
      {"settings", "half", "\"open"},
      {"settings", "single", "x"},
      {"settings", "eq", "a=b"},
      {"settings", "volume", "12"},                  // the first of two, comments skipped
      {"Other", "volume", "7"},                      // section names trimmed
      {"settings", "orphan", "dflt"},
      {"settings", "late", "dflt"},                  // only the first section of a name counts
      {"settings", "no equals sign", "dflt"},
      {"missing", "volume", "dflt"},
      {"settings", "missing", "dflt"},
  };
  for (const auto& row : kCases)
    EXPECT_EQ(ini.ReadString(row.Section, row.Key, "dflt"), row.Expected) << row.Section << "/" << row.Key;
  // ValueExists uses the same lookup: an empty value exists, but a key found only in a repeated
  // section does not.
  EXPECT_TRUE(ini.ValueExists("SETTINGS", "Empty"));
  EXPECT_FALSE(ini.ValueExists("settings", "late"));
}

// The file has three extra bytes before its first section and CRLF line ends, and both must be
// tolerated. An integer must fill the whole trimmed value, with an optional sign. Trailing
// letters, empty text, hex and numbers beyond int range give the default 77. ReadBool is false for
// 0 and true for other integers.
TEST(IniFile, ReadsIntegersAndBooleansFromTheWholeText) {
  const std::string file = FreshFolder() + "a.ini";
  WriteText(file, "\xEF\xBB\xBF[n]\r\nplain=12\r\nblanks= -3 \r\nplus=+4\r\nmixed=12abc\r\nempty=\r\n"
                  "hex=0x10\r\nhuge=99999999999\r\nzero=0\r\ntwo=2\r\n");
  const TIniFile ini(file);
  const struct {
    const char* Key;
    int Integer;
    bool Bool;
  } kCases[] = {
      {"plain", 12, true}, {"blanks", -3, true}, {"plus", 4, true},  {"mixed", 77, true}, {"empty", 77, true},
      {"hex", 77, true},   {"huge", 77, true},   {"zero", 0, false}, {"two", 2, true},    {"absent", 77, true},
  };
  for (const auto& row : kCases) {
    EXPECT_EQ(ini.ReadInteger("N", row.Key, 77), row.Integer) << row.Key;
    EXPECT_EQ(ini.ReadBool("N", row.Key, true), row.Bool) << row.Key;
  }
}

// A replaced value keeps the key's spelling and the text up to the '=', and drops the whole old
// value, including "; not a comment". A new key goes after the last non-blank line of its section.
// A missing final newline is added. A new section is appended after a blank line unless one
// already ends the file. CRLF files stay CRLF. Values with edge blanks or quotes get one pair of
// quotes.
TEST(IniFile, WritesChangeOnlyTheirOwnLine) {
  const std::string folder = FreshFolder();
  const struct {
    const char* Before;
    const char *Section, *Key, *Value;
    const char* After;
  } kCases[] = {
      {nullptr, "settings", "volume", "64", "[settings]\nvolume=64\n"},
      {"; kept\n[A]\nKey = old ; not a comment\nother=1\n\n[B]\nx=2\n", "a", "KEY", "new",
       "; kept\n[A]\nKey = new\nother=1\n\n[B]\nx=2\n"},
      {"[A]\nfirst=1\n; tail comment\n\n\n[B]\nx=2\n", "A", "second", "2",
       "[A]\nfirst=1\n; tail comment\nsecond=2\n\n\n[B]\nx=2\n"},
      {"[A]\nfirst=1", "A", "second", "2", "[A]\nfirst=1\nsecond=2\n"},
      {"[A]\nfirst=1\n", "B", "x", "", "[A]\nfirst=1\n\n[B]\nx=\n"},
      {"[A]\r\nfirst=1\r\n\r\n", "B", "x", "1", "[A]\r\nfirst=1\r\n\r\n[B]\r\nx=1\r\n"},
      {"[A]\r\nfirst=1\r\n", "a", "FIRST", "2", "[A]\r\nfirst=2\r\n"},
      {"[A]\n", "A", "path", " padded ", "[A]\npath=\" padded \"\n"},
      {"[A]\n", "A", "path", "\"quoted\"", "[A]\npath=\"\"quoted\"\"\n"},
  };
  // Numbering gives each row a file of its own.
  int n = 0;
  for (const auto& row : kCases) {
    const std::string file = folder + std::to_string(n++) + ".ini";
    if (row.Before) WriteText(file, row.Before);
    TIniFile(file).WriteString(row.Section, row.Key, row.Value);
    EXPECT_EQ(ReadText(file), row.After) << (row.Before ? row.Before : "(no file)");
    // Whatever was written, padded or quoted, must read back as the same text.
    EXPECT_EQ(TIniFile(file).ReadString(row.Section, row.Key, "dflt"), row.Value);
  }
}

// Every call goes to the file: one object sees another's write, an outside edit is read back, and
// a later write keeps that edit.
TEST(IniFile, NothingIsCached) {
  const std::string file = FreshFolder() + "a.ini";
  const TIniFile first(file), second(file);
  first.WriteInteger("settings", "volume", 10);
  EXPECT_EQ(second.ReadInteger("settings", "volume", 0), 10);
  WriteText(file, "[settings]\nvolume=20\n");  // another program
  EXPECT_EQ(first.ReadInteger("settings", "volume", 0), 20);
  second.WriteBool("settings", "mute", true);
  EXPECT_EQ(ReadText(file), "[settings]\nvolume=20\nmute=1\n");
}

// Rewriting the file keeps its 0640 mode. A value with a line break, a key with '=' or a section
// with ']' is refused with EIniFileError, and the file stays unchanged. A write into a missing
// folder reports the path and the system's reason and leaves no extra file in the folder.
TEST(IniFile, KeepsPermissionsAndReportsWhatCannotBeStored) {
  const std::string folder = FreshFolder();
  const std::string file = folder + "a.ini";
  WriteText(file, "[A]\nx=1\n");
  chmod(file.c_str(), 0640);
  const TIniFile ini(file);
  ini.WriteString("A", "x", "2");
  struct stat info;
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  EXPECT_THROW(ini.WriteString("A", "x", "two\nlines"), EIniFileError);
  EXPECT_THROW(ini.WriteString("A", "x=y", "1"), EIniFileError);
  EXPECT_THROW(ini.WriteString("A]", "x", "1"), EIniFileError);
  EXPECT_EQ(ReadText(file), "[A]\nx=2\n");

  const std::string unwritable = folder + "missing/a.ini";
  EXPECT_EQ(test::FailureOf([&] { TIniFile(unwritable).WriteString("A", "x", "1"); }),
            "Cannot write " + unwritable + ": No such file or directory.");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no file left behind";
}

// Runs the action on a thread of its own for which file permissions hold even
// when the tests run as root: the thread gives up the capabilities that
// override them.
void WithPermissionsEnforced(const std::function<void()>& action) {
  // Capabilities belong to each thread, so the syscalls are made directly on a new thread. They
  // touch only that thread, and the tests' other threads keep their rights.
  std::thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) == 0) {
      for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        data[capability / 32].effective &= ~(1u << (capability % 32));
      syscall(SYS_capset, &header, data);
    }
    action();
  }).join();
}

// A file with no read permission, or a directory, reads as the default, and a write must fail with
// "Cannot read ..." instead of replacing it. Afterwards the locked file still holds its text, the
// directory keeps its content, and the folder holds only these two entries.
TEST(IniFile, AFileThatCannotBeReadIsNeverWrittenOver) {
  const std::string folder = FreshFolder();
  const std::string locked = folder + "locked.ini", directory = folder + "directory.ini";
  WriteText(locked, "[A]\nx=1\n");
  chmod(locked.c_str(), 0);
  std::filesystem::create_directory(directory);
  WriteText(directory + "/kept", "");
  const struct {
    std::string File, Reason;
  } kCases[] = {{locked, "Permission denied"}, {directory, "Is a directory"}};
  for (const auto& row : kCases) {
    std::string failure, value;
    WithPermissionsEnforced([&] {
      value = TIniFile(row.File).ReadString("A", "x", "dflt");
      failure = test::FailureOf([&] { TIniFile(row.File).WriteString("A", "x", "2"); });
    });
    EXPECT_EQ(value, "dflt") << row.File;
    EXPECT_EQ(failure, "Cannot read " + row.File + ": " + row.Reason + ".");
  }
  chmod(locked.c_str(), 0600);
  EXPECT_EQ(ReadText(locked), "[A]\nx=1\n");
  EXPECT_TRUE(std::filesystem::exists(directory + "/kept"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "no file left behind";
}

// Writing through a symbolic link must leave the link in place and change real/a.ini, with no
// other file left beside it.
TEST(IniFile, AWriteThroughALinkChangesTheFileItNames) {
  const std::string folder = FreshFolder();
  std::filesystem::create_directory(folder + "real");
  WriteText(folder + "real/a.ini", "[A]\nx=1\n");
  std::filesystem::create_symlink("real/a.ini", folder + "link.ini");
  TIniFile(folder + "link.ini").WriteString("A", "x", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "link.ini"));
  EXPECT_EQ(ReadText(folder + "real/a.ini"), "[A]\nx=2\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder + "real"), {}), 1) << "no file left behind";
}

}  // namespace
}  // namespace quib
