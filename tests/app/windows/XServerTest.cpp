#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>

#include <filesystem>

#include "app/windows/PreviewPane.h"
#include "app/windows/WinCrop.h"
#include "app/windows/WinTrim.h"
#include "app/windows/WinWaterMark.h"
#include "app/windows/ZIVozuziEditorPlayer.h"
#include "tests/app/windows/WindowTestSupport.h"
#include "tests/support/MediaReader.h"

namespace quib {
namespace {

using test::TWindowFixture;

// Whether most of the area shows a picture: sampled pixels that are
// neither dark nor the area's own background.
bool ShowsPicture(const QImage& shown, const QRect& area, const QColor& background = Qt::black) {
  int coloured = 0, samples = 0;
  for (int y = area.top(); y <= area.bottom(); y += 4)
    for (int x = area.left(); x <= area.right(); x += 4, ++samples) {
      const QColor pixel = shown.pixelColor(x, y);
      if (qGray(pixel.rgb()) > 40 && pixel != background) ++coloured;
    }
  return samples > 0 && coloured > samples / 2;
}

// Whether a native window shows a picture on the screen.
bool WindowShowsPicture(QWidget* window) {
  const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
  return ShowsPicture(shown, shown.rect());
}

// An editor shown on the screen with the real player.
template <class TWindow, class... TArgs>
std::unique_ptr<TWindow> ShownEditor(const TWindowFixture& f, TArgs&&... args) {
  auto editor = std::make_unique<TWindow>(std::make_unique<TZIVozuziEditorPlayer>(), [&f] { return f.Settings(); },
                                          std::forward<TArgs>(args)...);
  editor->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
  return editor;
}

TEST(XServer, AFileNamedAtStartConvertsWithControlReturn) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  TWindowFixture f;
  const std::string out = f.Folder + "out/";
  std::filesystem::create_directories(out);
  f.Settings().SetOutputDir(out);
  TfrmMain& main = f.Show();
  main.AddPaths({f.Clip("start.avi", 2)});
  ASSERT_TRUE(test::WaitUntil([&] { return !main.AddPending() && main.Rows().rowCount() == 1; }));
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

  QTest::keyClick(&main, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return !main.Running(); }));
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
  ASSERT_TRUE(test::WaitUntil([&] { return !main.AddPending() && main.Rows().rowCount() == 1; }));
  TPreviewPane& pane = *main.Preview();
  pane.Play();
  EXPECT_TRUE(test::WaitUntil([&] { return WindowShowsPicture(pane.Panel()); })) << "the panel stays dark";
  EXPECT_EQ(pane.Panel()->size(), QSize(TPreviewPane::kPanelWidth, TPreviewPane::kPanelHeight));
  pane.Stop();
}

TEST(XServer, EachEditorShowsThePlayingPictureAndStoresItsResult) {
  TWindowFixture f;
  TlvFilesRecord item = NewFilesRecord(f.Clip("edit.avi", 4), f.Folder + "edit_(new).mp4", 4000000, "full");

  auto trim = ShownEditor<TfrmTrim>(f);
  ASSERT_TRUE(trim->Load(item));
  QWidget* panel = trim->findChild<QWidget*>("imgPreview");
  EXPECT_TRUE(test::WaitUntil([&] { return WindowShowsPicture(panel); })) << "the trim panel stays dark";
  trim->reject();

  auto crop = ShownEditor<TfrmCrop>(f);
  ASSERT_TRUE(crop->Load(item));
  crop->findChild<QSpinBox*>("spedUp")->stepBy(9);
  QWidget* cropView = crop->findChild<QWidget*>("imgPreview");
  EXPECT_TRUE(test::WaitUntil(
      [&] { return ShowsPicture(cropView->grab().toImage(), crop->ViewRect(), TfrmCrop::kAreaColor); }))
      << "the crop preview stays dark";
  EXPECT_EQ(crop->Output()->Picture().size(), QSize(160, 120 - crop->VideoMarginsNow().Up));
  crop->findChild<QAbstractButton*>("btnOk")->click();
  EXPECT_EQ(item.CropTopView, 9);
  EXPECT_EQ(item.CropTop, crop->VideoMarginsNow().Up);
  EXPECT_GT(item.CropTop, 0);

  auto watermark = ShownEditor<TfrmWaterMark>(f, TMainServices{f.Prompts, f.Dialogs, f.Desktop});
  ASSERT_TRUE(watermark->Load(item));
  const auto viewShowsPicture = [&] {
    return ShowsPicture(watermark->View()->grab().toImage(), watermark->View()->PictureArea().toRect());
  };
  EXPECT_TRUE(test::WaitUntil(viewShowsPicture)) << "the watermark view stays dark";
  watermark->AddText();
  EXPECT_TRUE(viewShowsPicture()) << "the text hides the picture";
  watermark->findChild<QAbstractButton*>("btnOk")->click();
  ASSERT_EQ(item.WaterMarks.size(), 1u);
  EXPECT_NEAR(item.WaterMarks[0].EndSec, 4, 1);
}

}  // namespace
}  // namespace quib
