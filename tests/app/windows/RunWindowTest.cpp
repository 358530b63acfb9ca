// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <filesystem>

#include "app/windows/PreviewPane.h"
#include "app/windows/WinProgress.h"
#include "tests/app/windows/WindowTestSupport.h"
#include "tests/support/MediaReader.h"

namespace quib {
namespace {

using test::TWindowFixture;

// A fixture whose output folder is its own, with the clips added.
struct TRunFixture : TWindowFixture {
  // The output folder lies inside the fixture's own Folder and is set before Show, so the window
  // uses it from its first show.
  std::string Out = Folder + "out/";

  explicit TRunFixture(const std::vector<std::pair<std::string, double>>& clips) {
    std::filesystem::create_directories(Out);
    Settings().SetOutputDir(Out);
    Show();
    std::vector<std::string> files;
    for (const auto& [name, seconds] : clips) files.push_back(Clip(name, seconds));
    AddFiles(files);
  }

  // Runs action once the first progress of the run reached a row.
  void WhenRunning(const std::function<void()>& action) {
    // The timer is a child of the main window and is destroyed with it if no progress ever shows;
    // it polls every 20 ms.
    auto* poll = new QTimer(Main.get());
    QObject::connect(poll, &QTimer::timeout, Main.get(), [this, poll, action] {
      for (int row = 0; row < Main->Rows().rowCount(); ++row)
        if (!Main->Rows().Progress(row).isEmpty()) {
          // deleteLater only frees the timer once control returns to the event loop, so the lambda
          // and its captures stay valid while action runs; stop ensures action runs once.
          poll->deleteLater();
          poll->stop();
          action();
          return;
        }
    });
    poll->start(20);
  }

  bool RunEnded() { return !Main->Running(); }
};

// Three one-second clips with the middle one unticked: only rows 0 and 2 are converted, each to
// "<name>_(new).mp4" in Out.
TEST(RunWindow, StartConvertsTheTickedRowsIntoTheirOwnRows) {
  TRunFixture f({{"a.avi", 1}, {"b.avi", 1}, {"c.avi", 1}});
  f.Main->Rows().SetTicked(1, false);
  f.Main->Start();
  ASSERT_TRUE(test::WaitUntil([&] { return f.RunEnded(); }));
  EXPECT_EQ(f.Main->Rows().Progress(0), "100%");
  EXPECT_EQ(f.Main->Rows().Progress(1), "");
  EXPECT_EQ(f.Main->Rows().Progress(2), "100%");
  for (const char* name : {"a_(new).mp4", "c_(new).mp4"}) {
    // The output is read back; its video must exist and last about one second, within 0.2 s.
    const test::TMediaReadout readout = test::ReadMedia(f.Out + name);
    ASSERT_NE(readout.First(AVMEDIA_TYPE_VIDEO), nullptr) << name;
    EXPECT_NEAR(readout.First(AVMEDIA_TYPE_VIDEO)->Duration, 1.0, 0.2) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(f.Out + "b_(new).mp4"));
  // The desktop fake records one folder open for the whole run, not one per task.
  EXPECT_EQ(f.Desktop.Opened, (std::vector<std::string>{f.Out}));  // once, after the last task
  EXPECT_EQ(f.Desktop.ShutDowns, 0);
  EXPECT_FALSE(f.Main->ProgressWindow()->isVisible());
}

// The 30-second clip keeps the run going when its first progress arrives, so rejecting the
// progress window cancels a run in progress.
TEST(RunWindow, CancelStopsTheRunAndTheLastEventStillArrives) {
  TRunFixture f({{"long.avi", 30}, {"next.avi", 1}});
  f.WhenRunning([&] { f.Main->ProgressWindow()->reject(); });
  f.Main->Start();
  ASSERT_TRUE(test::WaitUntil([&] { return f.RunEnded(); }));
  EXPECT_TRUE(f.Main->Rows().Progress(0).endsWith("% stopped")) << f.Main->Rows().Progress(0).toStdString();
  // The second task never started, yet its row still gets the stopped mark.
  EXPECT_EQ(f.Main->Rows().Progress(0 + 1), "0% stopped");
  EXPECT_EQ(f.Main->Component().TaskCount(), 0);
  EXPECT_TRUE(f.Desktop.Opened.empty());
}

// Prompts.Answer false refuses the close query raised while the run is going; the window stays
// visible and the run finishes at 100%.
TEST(RunWindow, AnsweringNoToTheCloseQueryKeepsTheRunGoing) {
  TRunFixture f({{"a.avi", 20}});
  f.Prompts.Answer = false;
  f.WhenRunning([&] { f.Main->close(); });
  f.Main->Start();
  ASSERT_TRUE(test::WaitUntil([&] { return f.RunEnded(); }));
  ASSERT_FALSE(f.Prompts.Shown.empty());
  EXPECT_EQ(f.Prompts.Shown.front().Text, "Do you really want to exit?");
  EXPECT_EQ(f.Prompts.Shown.front().Icon, miQuestion);
  EXPECT_TRUE(f.Main->isVisible());
  EXPECT_EQ(f.Main->Rows().Progress(0), "100%");
}

TEST(RunWindow, SnapshotFilesFollowTheOptions) {
  TWindowFixture f;
  const std::string snaps = f.Folder + "snaps/";
  std::filesystem::create_directories(snaps);
  f.Settings().SetSnapOutputDir(snaps);
  TfrmMain& main = f.Show();
  // The frame is red at 640x360 and the drawn image is blue at 372x210, so each saved file shows
  // which image it came from.
  QImage frame(640, 360, QImage::Format_RGB32);
  frame.fill(Qt::red);
  QImage drawn(372, 210, QImage::Format_RGB32);
  drawn.fill(Qt::blue);
  const struct {
    bool SmallSize, Jpg;
    std::vector<std::string> Files;
  } kOptions[] = {
      {true, true, {"Snapshot_full.bmp", "Snapshot_full.jpg", "Snapshot_small.bmp", "Snapshot_small.jpg"}},
      {false, false, {"Snapshot_full.bmp"}},
  };
  for (const auto& row : kOptions) {
    // The folder is emptied before each pass, so the listing holds only the files of that option
    // set.
    std::filesystem::remove_all(snaps);
    std::filesystem::create_directories(snaps);
    f.Settings().SetSnapSmallSize(row.SmallSize);
    f.Settings().SetSnapJpg(row.Jpg);
    main.Preview()->SnapshotOfRun(frame, drawn);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(snaps)) files.push_back(entry.path().filename());
    // Sorted so the comparison does not depend on the directory's iteration order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, row.Files);
  }
  // This is the last pass's file: its size and red pixel show the full snapshot is the unscaled
  // frame, not the drawn image.
  const QImage full(QString::fromStdString(snaps + "Snapshot_full.bmp"));
  EXPECT_EQ(full.size(), QSize(640, 360));
  EXPECT_EQ(full.pixelColor(10, 10), QColor(Qt::red));
}

}  // namespace
}  // namespace quib
