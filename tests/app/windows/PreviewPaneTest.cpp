// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "app/widgets/TTrackBar2.h"
#include "app/windows/PreviewPane.h"
#include "tests/app/widgets/MouseDrag.h"
#include "tests/app/windows/WindowTestSupport.h"

namespace quib {
namespace {

using test::TWindowFixture;

// Each fixture shows the main window, keeps its preview pane and the file list whose object name
// is "lvFIles", generates one clip per name and length pair, and adds them through the Add
// command, so the rows are probed before the test body starts.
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
  // Both helpers find the child widget by its object name on each call, so they read the state at
  // the moment of the check.
  QString Label(const char* name) const { return Main->findChild<QLabel*>(name)->text(); }
  bool Enabled(const char* name) const { return Main->findChild<QWidget*>(name)->isEnabled(); }
};

TEST(PreviewPane, PlayPauseNextAndStop) {
  TPaneFixture f({{"a.avi", 3}, {"b.avi", 4}});
  // The first row is current after adding, so there is no previous row to go to.
  EXPECT_FALSE(f.Enabled("imgbtnPre"));
  f.Pane->Play();
  // lblPTS shows the current clip's length, three seconds for a.avi; on failure the label's actual
  // text is printed.
  ASSERT_TRUE(test::WaitUntil([&] { return f.Label("lblPTS") == "0:00:03"; })) << f.Label("lblPTS").toStdString();
  EXPECT_TRUE(f.Pane->Playing());
  EXPECT_FALSE(f.Enabled("imgbtnPlay"));
  EXPECT_TRUE(f.Enabled("imgbtnNext"));
  // lblTime leaves zero only once playback has really advanced.
  ASSERT_TRUE(test::WaitUntil([&] { return f.Label("lblTime") != "00:00:00"; }));

  f.Pane->Pause();
  EXPECT_TRUE(f.Pane->Player().Paused());
  EXPECT_TRUE(f.Enabled("imgbtnPlay"));
  EXPECT_FALSE(f.Enabled("imgbtnPause"));
  f.Pane->Play();
  EXPECT_FALSE(f.Pane->Player().Paused());

  f.Pane->Next();
  EXPECT_EQ(f.List->currentIndex().row(), 1);
  // Next makes row 1 current and plays it, so the length label turns to b.avi's four seconds.
  ASSERT_TRUE(test::WaitUntil([&] { return f.Label("lblPTS") == "0:00:04"; })) << f.Label("lblPTS").toStdString();
  EXPECT_FALSE(f.Enabled("imgbtnNext"));
  f.Pane->Next();  // on the last row: only the buttons change
  EXPECT_EQ(f.List->currentIndex().row(), 1);

  // Stop writes both labels in the "00:00:00" form, which differs from the "0:00:03" form shown
  // while playing.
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
  // Play disables the play button before it returns, with no event loop run in between.
  ASSERT_FALSE(f.Enabled("imgbtnPlay"));
  // A busy machine may deliver the opening and the end in one go, so only
  // the end's lasting outcome is waited for.
  ASSERT_TRUE(test::WaitUntil([&] { return f.Enabled("imgbtnPlay"); }));
  EXPECT_TRUE(f.Pane->Player().Paused()) << "the file stays open at its start";
  EXPECT_EQ(f.Label("lblTime"), "00:00:00");
  EXPECT_EQ(f.Label("lblPTS"), "00:00:00");
  EXPECT_FALSE(f.Enabled("imgbtnPause"));
  EXPECT_FALSE(f.Pane->Playing());
}

// Whole seconds of a time label ("0:01:05" gives 65).
int SecondsOf(const QString& label) {
  int seconds = 0;
  // Each colon-separated part shifts the total by sixty; a part that is not a whole number adds 0,
  // since toInt returns 0 when it fails.
  for (const QString& part : label.split(':')) seconds = seconds * 60 + part.toInt();
  return seconds;
}

TEST(PreviewPane, DraggingTheSeekBarToTheMiddleContinuesFromHalfTheFile) {
  TPaneFixture f({{"long.avi", 10}});
  f.Pane->Play();
  ASSERT_TRUE(test::WaitUntil([&] { return f.Label("lblPTS") == "0:00:10"; })) << f.Label("lblPTS").toStdString();
  auto* bar = f.Pane->findChild<TTrackBar2*>("trcPreview");
  // x is half of the width minus half a thumb and one pixel, so the thumb lands on half the
  // maximum, within the 1 allowed below.
  const QPointF middle((bar->width() - TTrackBar2::kThumbWidth / 2 - 1) / 2.0, bar->height() / 2.0);
  // The press at x = 1 on the bar's vertical centre starts the drag.
  test::SendMouse(*bar, QEvent::MouseButtonPress, QPointF(1, middle.y()), Qt::LeftButton);
  test::SendMouse(*bar, QEvent::MouseMove, middle, Qt::LeftButton);
  const int held = bar->PositionL();
  EXPECT_NEAR(held, bar->Maximum() / 2, 1);
  QTest::qWait(600);  // the player goes on reporting positions meanwhile
  // While the button is held, the player's position reports must not move the thumb.
  EXPECT_EQ(bar->PositionL(), held);
  test::SendMouse(*bar, QEvent::MouseButtonRelease, middle, Qt::NoButton);
  // After release, playback resumes from about half of the ten seconds.
  ASSERT_TRUE(test::WaitUntil([&] { return SecondsOf(f.Label("lblTime")) >= 5; }));
  // The bar moves on from the dropped position, so playing continued.
  ASSERT_TRUE(test::WaitUntil([&] { return bar->PositionL() > held; }));
  f.Pane->Stop();
}

// With no rows, Play asks for files; the queued answer is added as the only row and then played.
TEST(PreviewPane, PlayOnAnEmptyListAddsAndPlaysTheFirstRow) {
  TWindowFixture f;
  TfrmMain& main = f.Show();
  f.Dialogs.FileAnswers.push_back({f.Clip("first.avi", 2)});
  main.Preview()->Play();
  ASSERT_TRUE(test::WaitUntil([&] { return main.Preview()->Playing(); }));
  EXPECT_EQ(main.Rows().rowCount(), 1);
  main.Preview()->Stop();
}

}  // namespace
}  // namespace quib
