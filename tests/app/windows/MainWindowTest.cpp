// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "app/core/FolderChecks.h"
#include "app/core/GlobalUnit.h"
#include "app/widgets/TTrackBar2.h"
#include "app/windows/ApplicationShell.h"
#include "engine/runtime/EngineError.h"
#include "tests/app/windows/WindowTestSupport.h"

namespace quib {
namespace {

using test::TWindowFixture;

// Records a failure for a missing child but still returns nullptr to the caller.
template <typename T>
T* Child(QWidget& window, const char* name) {
  T* child = window.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

int SelectedRow(TfrmMain& main) {
  const QModelIndex current = Child<QAbstractItemView>(main, "lvFIles")->currentIndex();
  // -1 when the list has no current index.
  return current.isValid() ? current.row() : -1;
}

TEST(MainWindow, FirstShowOfAFreshDataFolder) {
  TWindowFixture f;
  // A volume of 200 and a mute value of "5" are stored before the first show. The checks below
  // expect the window to show 64 and 0 for them instead.
  f.Settings().SetVolume(200);
  f.Settings().SettingsFile().WriteString("settings", "mute", "5");
  TfrmMain& main = f.Show();
  // The default folder is kept, to be made in the home folder when first needed.
  const std::string videos = f.Folder + "home/Videos/videoconverter";
  EXPECT_EQ(f.Settings().OutputDir(), videos);
  EXPECT_EQ(f.Settings().SnapOutputDir(), videos);
  EXPECT_EQ(Child<QLineEdit>(main, "edDirectory")->text().toStdString(), videos);
  // The default folder is only named, and it does not yet exist on disk.
  EXPECT_FALSE(std::filesystem::exists(videos));
  EXPECT_EQ(Child<TTrackBar2>(main, "trcVolume")->PositionL(), 64);
  EXPECT_EQ(Child<QWidget>(main, "imgbtnMute")->property("tag").toInt(), 0);
  EXPECT_EQ(Child<QLabel>(main, "lblTitle")->text().toStdString(),
            std::string(kEditionTitle) + VersionTextOf(QUIB_VERSION_TEXT));
  // The task rows have no columns until files are added. AddSkipsDuplicates below expects
  // kTaskColumnCount after adding, and Clear returns to 0.
  EXPECT_EQ(main.Rows().columnCount(), 0);
  EXPECT_TRUE(main.Log()->toPlainText().isEmpty());
}

TEST(MainWindow, AFirstRunWithoutSettingsStartsThePreviewAudible) {
  TWindowFixture f;
  ASSERT_FALSE(std::filesystem::exists(f.Settings().SettingsFile().FileName()));
  TfrmMain& main = f.Show();
  // When no settings file exists at all, the first-run volume is both shown and stored, and mute
  // is off.
  EXPECT_EQ(Child<TTrackBar2>(main, "trcVolume")->PositionL(), kFirstRunVolume);
  EXPECT_EQ(f.Settings().Volume(), kFirstRunVolume);
  EXPECT_EQ(f.Settings().Mute(), 0);
}

TEST(MainWindow, VolumeBarShowsTheStoredVolume) {
  const struct {
    const char* Stored;  // nullptr: a settings file without the "volume" key
    int Shown;
  } kRows[] = {{nullptr, 0}, {"0", 0}, {"100", 100}, {"128", 128}, {"129", 64}, {"-1", 64}};
  for (const auto& row : kRows) {
    // A new fixture per row, so each show starts from its own settings file.
    TWindowFixture f;
    f.Settings().SettingsFile().WriteString("settings", "mute", "0");
    if (row.Stored) f.Settings().SettingsFile().WriteString("settings", "volume", row.Stored);
    TfrmMain& main = f.Show();
    auto* bar = Child<TTrackBar2>(main, "trcVolume");
    EXPECT_EQ(bar->PositionL(), row.Shown) << (row.Stored ? row.Stored : "none");
    const QImage drawn = bar->grab().toImage();
    const int span = bar->width() - TTrackBar2::kThumbWidth;
    // The thumb centre lies position × span / 128 past half a thumb width. For 64 that is halfway
    // along the span. The pixel there must be darker than grey 140.
    const int thumbX = bar->PositionL() * span / 128 + TTrackBar2::kThumbWidth / 2;
    EXPECT_LT(qGray(drawn.pixel(thumbX, bar->height() / 2)), 140) << "the thumb is drawn where the volume is";
  }
}

TEST(MainWindow, SelectorExpandsCollapsesAndStoresThePick) {
  TWindowFixture f;
  TfrmMain& main = f.Show();
  TFormatSelector& selector = *main.Selector();
  QListWidget& list = *selector.ListWidget();
  EXPECT_EQ(selector.TextBox()->text(), kDefaultFormatName);
  // Four collapsed group rows are shown at first, with no current row.
  EXPECT_EQ(list.count(), 4);
  EXPECT_EQ(list.currentRow(), -1);

  selector.DoubleClickEntry(2);  // "General Audio formates"
  // Expanding group 2 adds its 7 entries, giving 11 rows.
  EXPECT_EQ(list.count(), 11);
  selector.PressEntry(2, 5);     // a press on its expander collapses it again
  EXPECT_EQ(list.count(), 4);
  selector.PressEntry(1, 5);
  // Expanding group 1 adds 10 entries, so its first entry moves to row 2.
  ASSERT_EQ(list.count(), 14);
  EXPECT_EQ(list.item(2)->text(), "MPEG-1 Video (*.mpg)");

  selector.ToggleList();
  EXPECT_TRUE(selector.ListShown());
  const QList<QListWidgetItem*> xvid = list.findItems("Xvid Video (*.avi)", Qt::MatchExactly);
  ASSERT_EQ(xvid.size(), 1);
  selector.PressEntry(list.row(xvid.first()), 30);
  // Picking an entry hides the list and stores the format code and name at once.
  EXPECT_FALSE(selector.ListShown());
  EXPECT_EQ(f.Settings().FormatCode(), 107);
  EXPECT_EQ(f.Settings().FormatName(), "Xvid Video (*.avi)");
  EXPECT_EQ(selector.TextBox()->text(), "Xvid Video (*.avi)");
  // The collapse state differs: the expanded group still reads as collapsed until SaveState writes
  // it.
  EXPECT_TRUE(f.Settings().GroupCollapsed(1));  // stored only when saved
  selector.SaveState();
  EXPECT_FALSE(f.Settings().GroupCollapsed(1));
}

TEST(MainWindow, AddSkipsDuplicatesAndNamesDestinations) {
  TWindowFixture f;
  f.Settings().SetOutputDir(f.Folder + "out");
  std::filesystem::create_directories(f.Folder + "out");
  TfrmMain& main = f.Show();
  const std::string a = f.Clip("a.avi"), b = f.Clip("b.avi");
  // The duplicate within the call, the missing file and the repeat in the next call are all
  // skipped, leaving one row for a and one for b.
  f.AddFiles({a, a, f.Folder + "missing.avi", b});
  f.AddFiles({a});
  EXPECT_EQ(f.Column(tcSource), (std::vector<std::string>{a, b}));
  // Destinations are named from the source base name plus "_(new)_ipod.mp4".
  EXPECT_EQ(f.Column(tcDestination), (std::vector<std::string>{"a_(new)_ipod.mp4", "b_(new)_ipod.mp4"}));
  EXPECT_EQ(f.Column(tcLength), (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(main.Rows().columnCount(), kTaskColumnCount);
  EXPECT_TRUE(main.Rows().Ticked(0));
  EXPECT_EQ(SelectedRow(main), 0);
  const auto& filters = f.Dialogs.LastFilters;
  // The add dialog offers three filters: one including *.mp4, then AVI, then all files.
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_NE(filters[0].find("*.mp4"), std::string::npos);
  EXPECT_EQ(filters[1], "AVI files (*.avi)");
  EXPECT_EQ(filters[2], "All files (*)");
}

TEST(MainWindow, DroppedFoldersAddTheirMediaFilesInNameOrder) {
  TWindowFixture f;
  TfrmMain& main = f.Show();
  // The clips are created out of name order, and one sits in a subfolder.
  const std::string b = f.Clip("drop/b.avi"), a = f.Clip("drop/a.avi"), c = f.Clip("drop/sub/c.avi");
  test::WriteText(f.Folder + "drop/notes.txt", "not media");
  main.AddPaths({f.Folder + "drop"});
  // Adding folders finishes asynchronously. The wait ends when nothing is pending, and
  // processEvents then delivers the queued results to the rows.
  ASSERT_TRUE(test::WaitUntil([&] { return !main.AddPending(); }));
  QCoreApplication::processEvents();
  // The text file is left out, and files are added by name, with the subfolder's file after the
  // folder's own.
  EXPECT_EQ(f.Column(tcSource), (std::vector<std::string>{a, b, c}));
}

TEST(MainWindow, RemoveAndClearKeepASensibleSelection) {
  TWindowFixture f;
  TfrmMain& main = f.Show();
  const std::string a = f.Clip("a.avi"), b = f.Clip("b.avi"), c = f.Clip("c.avi");
  f.AddFiles({a, b, c});
  auto* list = Child<QAbstractItemView>(main, "lvFIles");
  list->setCurrentIndex(main.Rows().index(2, 0));
  main.Remove();
  // Removing the selected last row selects the new last row.
  EXPECT_EQ(SelectedRow(main), 1);  // the new last row
  f.AddFiles({c});
  list->setCurrentIndex(main.Rows().index(1, 0));
  main.Remove();
  EXPECT_EQ(f.Column(tcSource), (std::vector<std::string>{a, c}));
  // Removing a middle row selects the row that moved up into its index.
  EXPECT_EQ(SelectedRow(main), 1);  // the row that moved up
  main.Clear();
  EXPECT_EQ(main.Rows().rowCount(), 0);
  EXPECT_EQ(main.Rows().columnCount(), 0);
  // Clear also drops the columns and disables Remove.
  EXPECT_FALSE(Child<QWidget>(main, "btnRemove")->isEnabled());
}

TEST(MainWindow, BrowseRefusesStoresOrReplacesTheChosenFolder) {
  TWindowFixture f;
  TfrmMain& main = f.Show();
  const std::string writable = f.Folder + "chosen";
  std::filesystem::create_directories(writable);
  // The output folder shown before any choice, kept when a choice is cancelled or refused.
  const std::string shown = DefaultVideoFolder();
  // The folder used instead when the chosen one cannot be written.
  const std::string fallback = UserVideoFolder();
  const struct {
    std::string Chosen, Shown, Message;
  } kOutcomes[] = {
      {"", shown, ""},
      {"/ab", shown, "The path /ab is not a valid directory."},
      {writable, writable, ""},
      {f.Folder + "missing", fallback,
       "You login as " + TGlobalObject::GetLoginName() + " .You don't have permission to write to directory:" +
           f.Folder + "missing"},
  };
  for (const auto& row : kOutcomes) {
    // Prompts are cleared per row, so front() is the message from this Browse alone.
    f.Prompts.Shown.clear();
    f.Dialogs.FolderAnswer = row.Chosen;
    main.Browse();
    EXPECT_EQ(Child<QLineEdit>(main, "edDirectory")->text().toStdString(), row.Shown) << row.Chosen;
    EXPECT_EQ(f.Settings().OutputDir(), row.Shown) << row.Chosen;
    EXPECT_EQ(f.Prompts.Shown.empty() ? "" : f.Prompts.Shown.front().Text, row.Message) << row.Chosen;
  }
}

TEST(MainWindow, ErrorsEscapingAHandlerAreReportedWithTheirIcon) {
  TWindowFixture f;
  TfrmMain& main = f.Show();
  auto* application = static_cast<TQuibApplication*>(qApp);
  application->SetErrorPrompts(&f.Prompts);
  // Both exceptions escape timer callbacks, and the application catches them and reports them
  // through the fixture's prompts.
  QTimer::singleShot(0, &main, [] { throw EEngineError("Cannot open the file"); });
  QTimer::singleShot(0, &main, [] { throw std::runtime_error("Out of paper!"); });
  ASSERT_TRUE(test::WaitUntil([&] { return f.Prompts.Shown.size() == 2u; }));
  // The prompts pointer is cleared before the fixture, which owns those prompts, goes away.
  application->SetErrorPrompts(nullptr);
  // The engine error gets a full stop appended, a warning icon and the edition title as caption.
  EXPECT_EQ(f.Prompts.Shown[0].Text, "Cannot open the file.");
  EXPECT_EQ(f.Prompts.Shown[0].Icon, miWarning);
  EXPECT_EQ(f.Prompts.Shown[0].Caption, kEditionTitle);
  // Any other exception keeps its text as it is and gets the error icon.
  EXPECT_EQ(f.Prompts.Shown[1].Text, "Out of paper!");
  EXPECT_EQ(f.Prompts.Shown[1].Icon, miError);
}

TEST(MainWindow, OpenShowsTheStoredOutputFolder) {
  TWindowFixture f;
  TfrmMain& main = f.Show();
  main.OpenOutputFolder();
  // Exactly one open request, for the stored output folder.
  EXPECT_EQ(f.Desktop.Opened, (std::vector<std::string>{f.Settings().OutputDir()}));
}

}  // namespace
}  // namespace quib
