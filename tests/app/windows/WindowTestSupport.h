// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The main window under test: its own data folder and home, answers to its
// dialogs, a desktop that only records, and generated clips.

#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/windows/winMain.h"
#include "tests/app/core/CoreTestSupport.h"

namespace quib::test {

// The bound of every wait for an event: it only guards against a hang, since
// a loaded machine or a sanitizer build may need many seconds for a step.
constexpr int kHangGuardMs = 120000;

// Runs the event loop until done() holds; false when the bound passes first.
// Qt's QTRY macros report to Qt Test's own log, which a GoogleTest program
// never reads: a QTRY that fails only ends the test early, as a pass.
template <class TDone>
bool WaitUntil(TDone done) {
  return QTest::qWaitFor(done, kHangGuardMs);
}

// Answers the open dialog with the next prepared answer and the folder
// chooser with FolderAnswer; records what was asked.
class TFakeDialogs : public TFileDialogs {
public:
  std::vector<std::vector<std::string>> FileAnswers;
  std::vector<std::string> LastFilters;
  std::string FolderAnswer;

  std::vector<std::string> OpenFiles(QWidget*, const std::vector<std::string>& filters) override;
  std::string ChooseFolder(QWidget*) override { return FolderAnswer; }
};

class TFakeDesktop : public TDesktopActions {
public:
  std::vector<std::string> Opened;
  int ShutDowns = 0;
  void OpenFolder(const std::string& folder) override { Opened.push_back(folder); }
  void OpenAddress(const std::string& address) override { Opened.push_back(address); }
  void ShutDown() override { ++ShutDowns; }
};

// A fresh data folder and home for the test; settings written before the
// window is made apply to its first show.
struct TWindowFixture {
  std::string Folder = FreshFolder();
  TFakePrompts Prompts;
  TFakeDialogs Dialogs;
  TFakeDesktop Desktop;
  std::unique_ptr<TfrmMain> Main;

  TWindowFixture();
  ~TWindowFixture();
  TSettingsStore Settings() const;
  // Makes and shows the main window.
  TfrmMain& Show();
  // A generated clip of the given seconds copied into the test's folder under name.
  std::string Clip(const std::string& name, double seconds = 1.0, bool audio = true) const;
  // Adds the files through the Add command and waits until they are probed.
  void AddFiles(const std::vector<std::string>& files);
  // The row texts of a column.
  std::vector<std::string> Column(int column) const;
};

}  // namespace quib::test
