#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "app/windows/PreviewPane.h"
#include "tests/app/windows/WindowTestSupport.h"

namespace quib {
namespace {

using test::TWindowFixture;

struct TPaneFixture : TWindowFixture {
  TPreviewPane* Pane = nullptr;
  QAbstractItemView* List = nullptr;

  explicit TPaneFixture(const std::vector<std::pair<std::string, double>>& clips) {
    Show();
    Pane = Main->Preview();
    List = Main->findChild<QAbstractItemView*>("lvFIles");
    std::vector<std::string> files;
    for (const auto& [name, seconds] : clips) files.push_back(Clip(name, seconds));
    AddFiles(files);
  }
  QString Label(const char* name) const { return Main->findChild<QLabel*>(name)->text(); }
  bool Enabled(const char* name) const { return Main->findChild<QWidget*>(name)->isEnabled(); }
};

TEST(PreviewPane, PlayPauseNextAndStop) {
  TPaneFixture f({{"a.avi", 3}, {"b.avi", 4}});
  EXPECT_FALSE(f.Enabled("imgbtnPre"));
  f.Pane->Play();
  QTRY_COMPARE_WITH_TIMEOUT(f.Label("lblPTS"), QString("0:00:03"), 10000);
  EXPECT_TRUE(f.Pane->Playing());
  EXPECT_FALSE(f.Enabled("imgbtnPlay"));
  EXPECT_TRUE(f.Enabled("imgbtnNext"));
  QTRY_VERIFY_WITH_TIMEOUT(f.Label("lblTime") != "00:00:00", 10000);

  f.Pane->Pause();
  EXPECT_TRUE(f.Pane->Player().Paused());
  EXPECT_TRUE(f.Enabled("imgbtnPlay"));
  EXPECT_FALSE(f.Enabled("imgbtnPause"));
  f.Pane->Play();
  EXPECT_FALSE(f.Pane->Player().Paused());

  f.Pane->Next();
  EXPECT_EQ(f.List->currentIndex().row(), 1);
  QTRY_COMPARE_WITH_TIMEOUT(f.Label("lblPTS"), QString("0:00:04"), 10000);
  EXPECT_FALSE(f.Enabled("imgbtnNext"));
  f.Pane->Next();  // on the last row: only the buttons change
  EXPECT_EQ(f.List->currentIndex().row(), 1);

  f.Pane->Stop();
  EXPECT_EQ(f.Label("lblTime"), "00:00:00");
  EXPECT_EQ(f.Label("lblPTS"), "00:00:00");
  EXPECT_TRUE(f.Enabled("imgbtnPlay"));
  EXPECT_FALSE(f.Enabled("imgbtnStop"));
  EXPECT_FALSE(f.Enabled("trcPreview"));
}

TEST(PreviewPane, TheEndOfAFileStopsAtTheStart) {
  TPaneFixture f({{"short.avi", 1}});
  f.Pane->Play();
  QTRY_COMPARE_WITH_TIMEOUT(f.Label("lblPTS"), QString("0:00:01"), 10000);
  QTRY_VERIFY_WITH_TIMEOUT(f.Enabled("imgbtnPlay"), 10000);
  EXPECT_EQ(f.Label("lblTime"), "00:00:00");
  EXPECT_FALSE(f.Enabled("imgbtnPause"));
  EXPECT_FALSE(f.Pane->Playing());
}

TEST(PreviewPane, PlayOnAnEmptyListAddsAndPlaysTheFirstRow) {
  TWindowFixture f;
  TfrmMain& main = f.Show();
  f.Dialogs.FileAnswers.push_back({f.Clip("first.avi", 2)});
  main.Preview()->Play();
  QTRY_VERIFY_WITH_TIMEOUT(main.Preview()->Playing(), 10000);
  EXPECT_EQ(main.Rows().rowCount(), 1);
  main.Preview()->Stop();
}

}  // namespace
}  // namespace quib
