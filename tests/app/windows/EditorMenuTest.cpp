// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QSpinBox>
#include <QTimer>

#include "app/widgets/TSelectionBar.h"
#include "tests/app/windows/FakeEditorPlayer.h"
#include "tests/app/windows/WindowTestSupport.h"

namespace quib {
namespace {

// Matches the action text exactly, mnemonic ampersands included. When nothing matches it records a
// test failure and returns nullptr.
QAction* MenuItem(TfrmMain& main, const QString& text) {
  for (QAction* action : main.findChildren<QAction*>())
    if (action->text() == text) return action;
  ADD_FAILURE() << text.toStdString();
  return nullptr;
}

// Runs edit on the editor the menu item opens, then presses its OK.
void OpenAndConfirm(TfrmMain& main, const QString& item, const std::function<void(QWidget&)>& edit) {
  // trigger() below blocks while the editor runs modally. This zero-delay timer fires inside that
  // modal loop, edits the editor and presses its OK, which ends the loop. An ASSERT failure here
  // only returns from this lambda.
  QTimer::singleShot(0, [edit] {
    QWidget* editor = QApplication::activeModalWidget();
    ASSERT_NE(editor, nullptr);
    edit(*editor);
    editor->findChild<QAbstractButton*>("btnOk")->click();
  });
  MenuItem(main, item)->trigger();
}

TEST(EditorMenu, EditorsStoreIntoTheSelectedRow) {
  test::TWindowFixture f;
  TfrmMain& main = f.Show();
  f.AddFiles({f.Clip("a.avi")});
  test::TFakeEditorPlayer::TScript script;
  script.Duration = 100000000;
  // Every editor opened from the menu gets a new fake player, all sharing one script with a
  // 100-second duration.
  main.SetEditorPlayers([&script] { return std::make_unique<test::TFakeEditorPlayer>(script); });
  // "&&" shows a literal ampersand in the menu text.
  ASSERT_NE(MenuItem(main, "&Video Effect && Water Mark"), nullptr);

  OpenAndConfirm(main, "&Trim", [](QWidget& trim) {
    trim.findChild<TSelectionBar*>("trcPosition")->SetSelection({10, 40});
  });
  // The 10..40 selection is stored as a 10000000 µs start, and the trimmed length column shows 30
  // seconds.
  EXPECT_EQ(main.Rows().Item(0).TrimStart, 10000000);
  EXPECT_EQ(f.Column(tcTrimmedLength), std::vector<std::string>{"30"});

  OpenAndConfirm(main, "&Crop", [](QWidget& crop) { crop.findChild<QSpinBox*>("spedUp")->stepBy(5); });
  EXPECT_EQ(main.Rows().Item(0).CropTop, 10);  // the fake's 720 x 576 shown at 360 x 288
}

}  // namespace
}  // namespace quib
