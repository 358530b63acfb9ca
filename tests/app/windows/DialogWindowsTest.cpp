// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "app/widgets/TFormatListDelegate.h"
#include "app/windows/WinFileInfo.h"
#include "app/windows/WinPreference.h"
#include "app/windows/WinSettings.h"
#include "tests/app/windows/WindowTestSupport.h"

namespace quib {
namespace {

using test::TWindowFixture;

void PickFormat(TFormatSelector& selector, const QString& name) {
  QListWidget& list = *selector.ListWidget();
  // Collapsed groups are expanded from the last row upward. Rows inserted under an expanded group
  // then never shift the rows still to visit.
  for (int row = list.count() - 1; row >= 0; --row)
    if (list.item(row)->data(flrIsGroup).toBool() && list.item(row)->data(flrCollapsed).toBool())
      selector.DoubleClickEntry(row);
  const QList<QListWidgetItem*> found = list.findItems(name, Qt::MatchExactly);
  // The format name must match exactly one entry.
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  // The press lands at x 30, past the x 5 where MainWindowTest shows a group's expander, so it
  // picks the entry.
  selector.PressEntry(list.row(found.first()), 30);
}

// The settings dialog over the main window, prepared from the stored choices,
// with the format picked when one is named.
std::unique_ptr<TfrmSettings> OpenSettings(TWindowFixture& f, TfrmMain& main, const char* format = nullptr) {
  // The dialog is parented to the main window, and the returned unique_ptr owns it.
  auto dialog = std::make_unique<TfrmSettings>(f.Prompts, &main);
  dialog->Prepare(f.Settings());
  if (format) PickFormat(*dialog->Selector(), format);
  return dialog;
}

TEST(DialogWindows, SettingsOkStoresTheTranslatedChoices) {
  TWindowFixture f;
  const auto opened = OpenSettings(f, f.Show());
  TfrmSettings& dialog = *opened;
  EXPECT_EQ(dialog.Selector()->TextBox()->text(), "iPod Video MPEG-4");
  PickFormat(*dialog.Selector(), "Xvid Video (*.avi)");
  // The pick is kept only in the dialog until accept; before that the stored code is still the
  // default.
  EXPECT_EQ(f.Settings().FormatCode(), kDefaultFormatCode);  // the dialog keeps the pick until OK
  // The list shows the encoder's display name. The file stores "libxvid".
  EXPECT_EQ(dialog.List(clVideoEncoder)->currentText(), "XviD");
  dialog.List(clVolume)->setCurrentText("150%");
  dialog.List(clChannel)->setCurrentText("mono 1 channel");
  dialog.accept();
  // A fresh copy of the store is read after accept, so the checks see what was written.
  const TSettingsStore settings = f.Settings();
  const TIniFile& file = settings.SettingsFile();
  EXPECT_EQ(file.ReadString("formatInfo107", "paraVideoEncoder", ""), "libxvid");
  // "150%" is stored as 384, which is 150 × 256 / 100.
  EXPECT_EQ(file.ReadString("formatInfo107", "paraVolume", ""), "384");
  EXPECT_EQ(file.ReadString("formatInfo107", "paraChannel", ""), "1");
  EXPECT_EQ(file.ReadString("formatInfo107", "paraAudioEncoder", ""), "libmp3lame");
  EXPECT_EQ(file.ReadString("formatInfo107", "Description", ""), "Xvid Video (*.avi)");
  // The section name "formatInfo107" carries the format code, which is now stored as the current
  // pick.
  EXPECT_EQ(f.Settings().FormatCode(), 107);
  EXPECT_EQ(f.Settings().FormatName(), "Xvid Video (*.avi)");
}

TEST(DialogWindows, SettingsValidateTypedValuesWhenLeft) {
  TWindowFixture f;
  const auto opened = OpenSettings(f, f.Show(), "Xvid Video (*.avi)");
  TfrmSettings& dialog = *opened;
  // The dialog is shown so that its combo boxes and line edits are realized before they receive
  // focus and key events.
  dialog.show();
  QComboBox* size = dialog.List(clVideoSize);
  size->setEditText("321x241");
  QFocusEvent leave(QEvent::FocusOut);
  // Validation runs when focus leaves the size field. "321x241" is refused, the field goes back to
  // 320x240 and an "Input Error!" prompt is recorded.
  QCoreApplication::sendEvent(size->lineEdit(), &leave);
  EXPECT_EQ(size->currentText(), QString("320x240"));
  ASSERT_FALSE(f.Prompts.Shown.empty());
  EXPECT_EQ(f.Prompts.Shown.back().Caption, "Input Error!");
  // A single non-digit typed into the bit rate field triggers the numeric prompt at once.
  QTest::keyClicks(dialog.List(clVideoBitRate)->lineEdit(), "a");
  EXPECT_EQ(f.Prompts.Shown.back().Text, "Please enter numerical.");
  // Rejecting the dialog leaves these typed values unstored.
  dialog.reject();
}

TEST(DialogWindows, AFormatWithoutVideoEncodersDisablesTheVideoGroup) {
  TWindowFixture f;
  const auto dialog = OpenSettings(f, f.Show(), "MP3 MPEG Layer-3 Audio (*.mp3)");
  // An audio-only format disables the video encoder list and the zoom list but leaves the audio
  // encoder usable.
  EXPECT_FALSE(dialog->List(clVideoEncoder)->isEnabled());
  EXPECT_FALSE(dialog->Zoom()->isEnabled());
  EXPECT_TRUE(dialog->List(clAudioEncoder)->isEnabled());
}

TEST(DialogWindows, SettingsOkWithoutChangesLeavesTheFileAsItWas) {
  TWindowFixture f;
  TfrmMain& main = f.Show();
  // Reads the settings file byte for byte, so even a change in formatting would make the
  // comparison fail.
  const auto fileText = [&] {
    std::ifstream file(f.Settings().SettingsFile().FileName());
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  for (const char* format : {"Xvid Video (*.avi)", "MP3 MPEG Layer-3 Audio (*.mp3)"}) {
    // The first accept stores the pick.
    OpenSettings(f, main, format)->accept();
    const std::string written = fileText();
    // The second dialog picks nothing and opens from the stored choice, so accepting it must write
    // an identical file. This is checked for both a video and an audio-only format.
    OpenSettings(f, main)->accept();
    EXPECT_EQ(fileText(), written) << format;
  }
}

TEST(DialogWindows, PreferencesRoundTrip) {
  TWindowFixture f;
  TfrmMain& main = f.Show();
  const std::string snaps = f.Folder + "snaps";
  std::filesystem::create_directories(snaps);
  // The fake folder dialog answers Browse with this existing folder.
  f.Dialogs.FolderAnswer = snaps;
  {
    TfrmPreference window(TMainServices{f.Prompts, f.Dialogs, f.Desktop}, &main);
    window.Prepare(f.Settings());
    window.Browse();
    EXPECT_EQ(f.Settings().SnapOutputDir(), snaps);  // stored at once
    auto* fullSize = window.findChild<QCheckBox*>("ckFullSize");
    auto* smallSize = window.findChild<QCheckBox*>("ckSmallSize");
    auto* jpg = window.findChild<QCheckBox*>("ckJpg");
    smallSize->click();
    // Turning the small size off first, then trying the full size, would leave neither on. The
    // full size box therefore stays checked.
    fullSize->click();  // both off is refused
    EXPECT_TRUE(fullSize->isChecked());
    jpg->click();
    // With JPEG off the compression box is disabled, but setting its value still gets stored (77
    // below).
    EXPECT_FALSE(window.findChild<QSpinBox*>("spedCmp")->isEnabled());
    window.findChild<QSpinBox*>("spedCmp")->setValue(77);
    auto* cores = window.findChild<QComboBox*>("cmbThreads");
    EXPECT_EQ(cores->currentText(), "Automatic");
    // "Automatic" plus one entry per hardware thread. hardware_concurrency may report 0, hence the
    // floor of 1.
    EXPECT_EQ(cores->count(), static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u)) + 1);
    // Index 1 is the first numeric entry, "1", stored as one thread.
    cores->setCurrentIndex(1);
    window.accept();
  }
  EXPECT_FALSE(f.Settings().SnapSmallSize());
  EXPECT_TRUE(f.Settings().SnapFullSize());
  EXPECT_FALSE(f.Settings().SnapJpg());
  EXPECT_EQ(f.Settings().JpgCompression(), 77);
  EXPECT_EQ(f.Settings().Threads(), 1);
  TfrmPreference again(TMainServices{f.Prompts, f.Dialogs, f.Desktop}, &main);
  again.Prepare(f.Settings());
  EXPECT_EQ(again.findChild<QLineEdit*>("edtSnapDirectory")->text().toStdString(), snaps);
  EXPECT_EQ(again.findChild<QSpinBox*>("spedCmp")->value(), 77);
  EXPECT_EQ(again.findChild<QComboBox*>("cmbThreads")->currentText(), "1");
  // Default resets the controls, such as the thread list back to "Automatic". Only accept would
  // store them.
  again.Default();
  EXPECT_EQ(again.findChild<QComboBox*>("cmbThreads")->currentText(), "Automatic");
  again.reject();
  EXPECT_EQ(f.Settings().JpgCompression(), 77);  // Default then Cancel stores nothing
}

TEST(DialogWindows, FileInformationOfAClipWithAndWithoutSound) {
  const struct {
    bool Audio;
    const char* SampleRate;
    const char* AudioFormat;
    const char* Channel;
  } kClips[] = {{true, "44100", "pcm_s16le", "2"}, {false, "", "", ""}};
  TWindowFixture f;
  TfrmMain& main = f.Show();
  for (const auto& clip : kClips) {
    TfrmFileInfo window(&main);
    // Clip is asked for a 2-second file, with or without sound. The checks expect 160x120 at 25
    // fps, so 2 s gives 50 frames.
    window.ShowFile(f.Clip(clip.Audio ? "sound.avi" : "silent.avi", 2, clip.Audio));
    const auto field = [&window](const char* name) { return window.findChild<QLineEdit*>(name)->text(); };
    EXPECT_EQ(window.findChild<QLabel*>("lblFileLength")->text(), "2.000 Second");
    EXPECT_EQ(field("edtResloution"), "160x120");
    EXPECT_EQ(field("edtFrameRate"), "25");
    EXPECT_EQ(field("edtTotalFrame"), "50");
    EXPECT_EQ(field("edtSampleRate"), clip.SampleRate);
    EXPECT_EQ(field("edtChannel"), clip.Channel);
    // Only the first nine characters are compared, the length of "pcm_s16le". The silent clip's
    // field must be empty.
    EXPECT_EQ(field("edtAudioForamt").left(9), clip.AudioFormat);
    // Bit rate text is not checked exactly, only present with sound and empty without.
    EXPECT_EQ(field("edtAudioBitRate").isEmpty(), !clip.Audio);
  }
}

}  // namespace
}  // namespace quib
