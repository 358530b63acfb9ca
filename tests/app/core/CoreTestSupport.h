// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Files, folders and a user stand-in for the tests of the converter's core.

#include <functional>
#include <string>
#include <vector>

#include "app/core/SettingsStore.h"
#include "app/core/UserPrompts.h"

namespace quib::test {

// A new empty folder of the current test, with a trailing '/'.
std::string FreshFolder();

// The two INI files of a store in a new folder of the current test.
struct TStoreFiles {
  std::string Folder = FreshFolder();
  TSettingsStore Store{Folder + kSettingsFileName, Folder + kFormatFileName};
};

void WriteText(const std::string& fileName, const std::string& text);
std::string ReadText(const std::string& fileName);

// The message of the exception the action raises; "(no error)" when none.
std::string FailureOf(const std::function<void()>& action);

// Records every message and answers every question with Answer.
class TFakePrompts : public TUserPrompts {
public:
  struct TShown {
    std::string Caption, Text;
    TMessageIcon Icon;
  };
  std::vector<TShown> Shown;
  bool Answer = true;

  void ShowMessage(const std::string& caption, const std::string& text, TMessageIcon icon) override {
    Shown.push_back({caption, text, icon});
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    Shown.push_back({caption, text, miQuestion});
    return Answer;
  }
};

}  // namespace quib::test
