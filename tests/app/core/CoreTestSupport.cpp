// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/app/core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/MediaFactory.h"

namespace quib::test {

// Must run inside a test, because the folder is named "Suite.Test" after the running one.
std::string FreshFolder() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterised test names contain '/', which would otherwise nest the folder one level deeper.
  for (char& c : name)
    if (c == '/') c = '_';
  const std::string folder = TempDir() + name + "/";
  // Removing first empties the folder even when an earlier run of the same test left files there.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void WriteText(const std::string& fileName, const std::string& text) {
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  file << text;
  // The stream state is checked after the write, so a failed open and a failed write both raise.
  if (!file) throw std::runtime_error("Cannot write " + fileName);
}

std::string ReadText(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened yields no characters, so the result is an empty string instead of
  // an exception.
  text << file.rdbuf();
  return text.str();
}

// Only std::exception-derived errors are caught; anything else propagates to the test.
std::string FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(no error)";
}

}  // namespace quib::test
