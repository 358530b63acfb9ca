// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/windows/TaskListModel.h"
#include "app/windows/WinTrim.h"
#include "tests/app/windows/EditorFixture.h"

namespace quib {
namespace {

// Durations are in microseconds, so 100000000 is a 100-second file; it is set before Make creates
// the editor.
struct TrimWindowFixture : test::TEditorFixture<TfrmTrim> {
  TrimWindowFixture() {
    Script.Duration = 100000000;
    Make();
  }
  QString Text(const char* name) const { return Control<QLineEdit>(name)->text(); }
  void Ok() const { Click("btnOk"); }
};

// A 10..40 s selection stores start 10 s and length 30 s. A full 0..100 selection, or a start
// after the end such as 50..20, stores 0 and 0, and the row then shows the whole 100 s.
TEST_F(TrimWindowFixture, OkStoresWhatTheRowShowsAndTheRunConverts) {
  const struct {
    TTrimSeconds Selection;
    std::int64_t Start, Length;
    const char* Cell;
  } kRows[] = {
      {{10, 40}, 10000000, 30000000, "30"},
      {{0, 100}, 0, 0, "100"},
      {{50, 20}, 0, 0, "100"},  // no selection: the whole file, from 0
  };
  for (const auto& row : kRows) {
    // A fresh model for each table row, so no row sees the previous row's trim.
    TTaskListModel rows;
    rows.Append(NewFilesRecord("/clips/a.mp4", "/out/a.avi", Script.Duration, "full"));
    ASSERT_TRUE(Editor->Load(rows.Item(0)));
    Editor->SelectionBar()->SetSelection(row.Selection);
    Ok();
    EXPECT_EQ(rows.Item(0).TrimStart, row.Start);
    EXPECT_EQ(rows.Item(0).TrimLength, row.Length);
    EXPECT_EQ(rows.data(rows.index(0, tcTrimmedLength), Qt::DisplayRole).toString(), row.Cell);
  }
}

// The file lasts 90.6 s; a stored start of 5 s with length 0 opens as 5..91, the end rounded up to
// a whole second.
TEST_F(TrimWindowFixture, OpensWithTheItemsSelection) {
  Script.Duration = 90600000;
  TlvFilesRecord item;
  item.TrimStart = 5000000;
  ASSERT_TRUE(Editor->Load(item));
  EXPECT_EQ(Editor->Selection(), (TTrimSeconds{5, 91}));
  EXPECT_EQ(Text("edtStart"), "0:00:05");
  EXPECT_EQ(Text("edtTrimLength"), "0:01:31");
}

// 3723.5 s: Default widens the selection to 0..3724 in whole seconds, while the length field shows
// the exact 1 h 2 min 3.5 s.
TEST_F(TrimWindowFixture, DefaultShowsTheExactDuration) {
  Script.Duration = 3723500000LL;
  TlvFilesRecord item;
  item.TrimStart = 60000000;
  ASSERT_TRUE(Editor->Load(item));
  Editor->Default();
  EXPECT_EQ(Editor->Selection(), (TTrimSeconds{0, 3724}));
  EXPECT_EQ(Text("edtStart"), "00:00:00");
  EXPECT_EQ(Text("edtTrimLength"), "01:02:03.500");
}

TEST_F(TrimWindowFixture, MarksTakeThePlayedSecond) {
  TlvFilesRecord item;
  ASSERT_TRUE(Editor->Load(item));
  Player->Position(12000000);
  QTest::keyClick(Editor.get(), Qt::Key_I);
  Player->Position(30000000);
  QTest::keyClick(Editor.get(), Qt::Key_O);
  EXPECT_EQ(Editor->Selection(), (TTrimSeconds{12, 30}));
  QTest::keyClick(Editor.get(), Qt::Key_Period);
  EXPECT_EQ(Script.Steps, 1);
  EXPECT_TRUE(Script.IsPaused);
}

// After a failed Load, Ok must not write the earlier selection into the record that failed to
// open.
TEST_F(TrimWindowFixture, FailedOpenLeavesTheItemAlone) {
  TlvFilesRecord first;
  ASSERT_TRUE(Editor->Load(first));
  Editor->SelectionBar()->SetSelection({10, 20});
  Script.Opens = false;
  TlvFilesRecord second;
  second.TrimStart = 7000000;
  EXPECT_FALSE(Editor->Load(second));
  Ok();
  EXPECT_EQ(second.TrimStart, 7000000);
  EXPECT_EQ(second.TrimLength, 0);
}

}  // namespace
}  // namespace quib
