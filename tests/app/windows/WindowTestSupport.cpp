// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/app/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>

#include "tests/support/MediaFactory.h"

namespace quib::test {

// Each call records the filters; answers are used first in, first out, and an empty list comes
// back once the queue is used up.
std::vector<std::string> TFakeDialogs::OpenFiles(QWidget*, const std::vector<std::string>& filters) {
  LastFilters = filters;
  if (FileAnswers.empty()) return {};
  std::vector<std::string> answer = FileAnswers.front();
  FileAnswers.erase(FileAnswers.begin());
  return answer;
}

// Creates the data and home folders and points QUIB_DATA_DIR, HOME and XDG_CONFIG_HOME at them,
// replacing earlier values, then copies in the shipped format file that the settings store is
// opened with.
TWindowFixture::TWindowFixture() {
  std::filesystem::create_directories(Folder + "data");
  std::filesystem::create_directories(Folder + "home");
  setenv("QUIB_DATA_DIR", (Folder + "data").c_str(), 1);
  setenv("HOME", (Folder + "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (Folder + "home/.config").c_str(), 1);
  std::filesystem::copy_file(QUIB_SHIPPED_FORMAT_FILE, Folder + "data/" + kFormatFileName);
}

TWindowFixture::~TWindowFixture() {
  // Destroys the window before any other member, while the fakes it was given are still alive.
  Main.reset();
}

TSettingsStore TWindowFixture::Settings() const {
  // A new store over the data folder's files on each call, so writes land in the files the window
  // reads.
  return TSettingsStore(Folder + "data/" + kSettingsFileName, Folder + "data/" + kFormatFileName);
}

TfrmMain& TWindowFixture::Show() {
  // The window gets the three fakes as its services for prompts, dialogs and desktop actions.
  Main = std::make_unique<TfrmMain>(TMainServices{Prompts, Dialogs, Desktop});
  Main->show();
  return *Main;
}

std::string TWindowFixture::Clip(const std::string& name, double seconds, bool audio) const {
  TClipSpec spec;
  spec.Seconds = seconds;
  spec.Audio = audio;
  spec.Width = 160;
  spec.Height = 120;
  const std::string file = Folder + name;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // The generated 160x120 clip is copied under the given name, replacing an earlier file; its
  // parent folders are created first, so the name may include subfolders.
  std::filesystem::copy_file(Fixture(spec, ".avi"), file, std::filesystem::copy_options::overwrite_existing);
  return file;
}

void TWindowFixture::AddFiles(const std::vector<std::string>& files) {
  Dialogs.FileAnswers.push_back(files);
  // The answer is queued first, because Add asks the fake dialog for files.
  Main->Add();
  // ASSERT here only leaves this function; the caller goes on after a timeout.
  ASSERT_TRUE(WaitUntil([&] { return !Main->AddPending(); }));
  // Delivers the events posted when probing ended, before the test looks at the rows.
  QCoreApplication::processEvents();
}

std::vector<std::string> TWindowFixture::Column(int column) const {
  std::vector<std::string> texts;
  TTaskListModel& rows = Main->Rows();
  // Reads each row's display text in the given column.
  for (int row = 0; row < rows.rowCount(); ++row) texts.push_back(rows.index(row, column).data().toString().toStdString());
  return texts;
}

}  // namespace quib::test
