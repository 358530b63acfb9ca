// SPDX-License-Identifier: GPL-2.0-or-later
// What every installed program says about itself: --version with the licence,
// --help (the source of its manual page) with its exit status, and a help
// text that names exactly the options the parser takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/ProgramVersion.h"
#include "tests/support/ProgramRun.h"
#include "tools/convert/ConvertArguments.h"
#include "tools/play/PlayArguments.h"

namespace quib {
namespace {

struct TProgram {
  const char* Name;
  const char* Path;
};

const TProgram kInstalledPrograms[] = {
    {"quib-video-converter", QUIB_VIDEO_CONVERTER}, {"quib-convert", QUIB_CONVERT}, {"quib-play", QUIB_PLAY},
    {"quib-transcode", QUIB_TRANSCODE},             {"quib-libinfo", QUIB_LIBINFO},
};

// The long options a text names ("--format", ...).
std::set<std::string> OptionsNamedIn(const std::string& text) {
  static const std::regex option("--[a-z][a-z0-9-]*");
  std::set<std::string> names;
  for (auto at = std::sregex_iterator(text.begin(), text.end(), option); at != std::sregex_iterator(); ++at)
    names.insert(at->str());
  return names;
}

TEST(ProgramTexts, EveryProgramStatesItsVersionAndLicence) {
  for (const TProgram& program : kInstalledPrograms) {
    const test::TProgramRun run = test::RunProgram({program.Path, "--version"});
    EXPECT_EQ(run.ExitCode, 0) << program.Name << run.Err;
    EXPECT_EQ(run.Out, ProgramVersionText(program.Name));
    EXPECT_EQ(run.Out.rfind(std::string(program.Name) + " (Quib Video Converter) " + QUIB_VERSION_TEXT + "\n", 0),
              0u)
        << run.Out;
    EXPECT_NE(run.Out.find("License GPL-2.0-or-later"), std::string::npos) << run.Out;
  }
}

TEST(ProgramTexts, EveryProgramHelpsWithUsageOptionsAndExitStatus) {
  for (const TProgram& program : kInstalledPrograms) {
    const test::TProgramRun run = test::RunProgram({program.Path, "--help"});
    EXPECT_EQ(run.ExitCode, 0) << program.Name << run.Err;
    EXPECT_EQ(run.Out.rfind("Usage: " + std::string(program.Name) + " ", 0), 0u) << run.Out;
    for (const char* part : {"\n      --help ", "\n      --version ", "\nExit status:\n  0  "})
      EXPECT_NE(run.Out.find(part), std::string::npos) << program.Name << " lacks " << part;
  }
}

// A new option reaches the manual page through the help text; this fails
// until the help names it (and when the help names one the parser lost).
TEST(ProgramTexts, HelpNamesExactlyTheOptionsTheParserTakes) {
  const struct {
    const char* Program;
    std::vector<std::string> Parsed;
    const char* Help;
  } cases[] = {
      {"quib-convert", ConvertOptionNames(), kConvertUsage},
      {"quib-play", PlayOptionNames(), kPlayUsage},
  };
  for (const auto& c : cases) {
    const std::set<std::string> parsed(c.Parsed.begin(), c.Parsed.end());
    const std::set<std::string> named = OptionsNamedIn(c.Help);
    std::vector<std::string> unnamed, unknown;
    std::set_difference(parsed.begin(), parsed.end(), named.begin(), named.end(), std::back_inserter(unnamed));
    std::set_difference(named.begin(), named.end(), parsed.begin(), parsed.end(), std::back_inserter(unknown));
    EXPECT_TRUE(unnamed.empty()) << c.Program << "'s help does not name " << testing::PrintToString(unnamed);
    EXPECT_TRUE(unknown.empty()) << c.Program << "'s help names unknown " << testing::PrintToString(unknown);
  }
}

}  // namespace
}  // namespace quib
