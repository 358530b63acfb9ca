#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>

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

}  // namespace
}  // namespace quib
