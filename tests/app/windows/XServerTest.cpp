#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>

#include <filesystem>

#include "app/windows/PreviewPane.h"
#include "tests/app/windows/WindowTestSupport.h"
#include "tests/support/MediaReader.h"

namespace quib {
namespace {

using test::TWindowFixture;

TEST(XServer, AFileNamedAtStartConvertsWithControlReturn) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  TWindowFixture f;
  const std::string out = f.Folder + "out/";
  std::filesystem::create_directories(out);
  f.Settings().SetOutputDir(out);
  TfrmMain& main = f.Show();
  main.AddPaths({f.Clip("start.avi", 2)});
  QTRY_VERIFY_WITH_TIMEOUT(!main.AddPending() && main.Rows().rowCount() == 1, 20000);
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

  QTest::keyClick(&main, Qt::Key_Return, Qt::ControlModifier);
  QTRY_VERIFY_WITH_TIMEOUT(!main.Running(), 30000);
  EXPECT_EQ(main.Rows().Progress(0), "100%");
  const test::TMediaReadout readout = test::ReadMedia(out + "start_(new).mp4");
  const test::TStreamReadout* video = readout.First(AVMEDIA_TYPE_VIDEO);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->Width, 320);
  EXPECT_EQ(video->Height, 240);
  EXPECT_NEAR(video->Duration, 2.0, 0.2);
  ASSERT_NE(readout.First(AVMEDIA_TYPE_AUDIO), nullptr);
  EXPECT_NEAR(readout.First(AVMEDIA_TYPE_AUDIO)->Duration, 2.0, 0.2);
}

TEST(XServer, ThePreviewPaneShowsThePlayingPictureInItsPanel) {
  TWindowFixture f;
  TfrmMain& main = f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  main.AddPaths({f.Clip("preview.avi", 4)});
  QTRY_VERIFY_WITH_TIMEOUT(!main.AddPending() && main.Rows().rowCount() == 1, 20000);
  TPreviewPane& pane = *main.Preview();
  pane.Play();
  QTRY_VERIFY_WITH_TIMEOUT(pane.Playing(), 10000);
  QTest::qWait(1000);
  const QImage shown = QGuiApplication::primaryScreen()->grabWindow(pane.Panel()->winId()).toImage();
  pane.Stop();
  ASSERT_EQ(shown.size(), QSize(TPreviewPane::kPanelWidth, TPreviewPane::kPanelHeight));
  int coloured = 0;
  for (int y = 0; y < shown.height(); y += 4)
    for (int x = 0; x < shown.width(); x += 4)
      if (qGray(shown.pixel(x, y)) > 40) ++coloured;
  const int samples = (shown.height() / 4) * (shown.width() / 4);
  EXPECT_GT(coloured, samples / 2) << "the panel stays dark";
}

}  // namespace
}  // namespace quib
