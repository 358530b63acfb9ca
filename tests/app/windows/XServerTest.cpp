// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdlib>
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
  // Every fourth pixel in both directions is sampled: an 8x8 area gives 4 samples and needs 3
  // coloured. A pixel counts when its gray is above 40 and it differs from the background.
  int coloured = 0, samples = 0;
  for (int y = area.top(); y <= area.bottom(); y += 4)
    for (int x = area.left(); x <= area.right(); x += 4, ++samples) {
      const QColor pixel = shown.pixelColor(x, y);
      if (qGray(pixel.rgb()) > 40 && pixel != background) ++coloured;
    }
  return samples > 0 && coloured > samples / 2;
}

// The black columns left and right of the picture, on a row low in the
// clip's picture (its lower rows are bright at both edges).
struct TMargins {
  int Left = 0, Right = 0;
};

TMargins DarkMargins(const QImage& shown) {
  // The row three quarters down the image, where the clip's picture is bright at both edges.
  const int y = shown.height() * 3 / 4;
  auto dark = [&](int x) {
    const QColor pixel = shown.pixelColor(x, y);
    // A pixel is dark when none of its channels reaches 24.
    return std::max({pixel.red(), pixel.green(), pixel.blue()}) < 24;
  };
  TMargins margins;
  while (margins.Left < shown.width() && dark(margins.Left)) ++margins.Left;
  while (margins.Right < shown.width() - margins.Left && dark(shown.width() - 1 - margins.Right)) ++margins.Right;
  return margins;
}

// A 4:3 picture fitted into a wider panel: full height, equal margins.
bool Centred(const QImage& shown) {
  const TMargins margins = DarkMargins(shown);
  // For a 480x270 grab, the picture should be 270 * 4 / 3 = 360 wide, leaving margins of 60 on
  // each side, within 2 px of each other and 3 px on the width.
  return margins.Left > 0 && std::abs(margins.Left - margins.Right) <= 2 &&
         std::abs(shown.width() - margins.Left - margins.Right - shown.height() * 4 / 3) <= 3 &&
         ShowsPicture(shown, QRect(margins.Left, 0, shown.width() - 2 * margins.Left, shown.height()));
}

// Grabs the panel's native window from the primary screen, so it captures what is really on screen
// there.
QImage Grabbed(QWidget* panel) { return QGuiApplication::primaryScreen()->grabWindow(panel->winId()).toImage(); }

// Waits until the panel shows the picture centred; when it never does, says how it is off.
void ExpectCentred(QWidget* panel, const std::string& when) {
  SCOPED_TRACE(when);
  // When the picture never becomes centred, a fresh grab is checked condition by condition, so the
  // failure says which one is off.
  if (test::WaitUntil([&] { return Centred(Grabbed(panel)); })) return;
  const QImage shown = Grabbed(panel);
  const TMargins margins = DarkMargins(shown);
  EXPECT_GT(margins.Left, 0);
  EXPECT_NEAR(margins.Left, margins.Right, 2);
  EXPECT_NEAR(shown.width() - margins.Left - margins.Right, shown.height() * 4 / 3, 3);
  EXPECT_TRUE(ShowsPicture(shown, QRect(margins.Left, 0, shown.width() - 2 * margins.Left, shown.height())));
}

// Whether a native window shows a picture on the screen.
bool WindowShowsPicture(QWidget* window) {
  const QImage shown = Grabbed(window);
  return ShowsPicture(shown, shown.rect());
}

// An editor shown on the screen with the real player.
template <class TWindow, class... TArgs>
std::unique_ptr<TWindow> ShownEditor(const TWindowFixture& f, TArgs&&... args) {
  // The editor gets the real player and reads the fixture's settings store; extra arguments go to
  // its constructor.
  auto editor = std::make_unique<TWindow>(std::make_unique<TZIVozuziEditorPlayer>(), [&f] { return f.Settings(); },
                                          std::forward<TArgs>(args)...);
  editor->show();
  // EXPECT rather than ASSERT, since this helper returns a value.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
  return editor;
}

TEST(XServer, AFileNamedAtStartConvertsWithControlReturn) {
  // Only runs under xcb, because it needs a real window that can be activated.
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

  // Control+Return starts the run; the window must be active to receive the key.
  QTest::keyClick(&main, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return !main.Running(); }));
  EXPECT_EQ(main.Rows().Progress(0), "100%");
  const test::TMediaReadout readout = test::ReadMedia(out + "start_(new).mp4");
  const test::TStreamReadout* video = readout.First(AVMEDIA_TYPE_VIDEO);
  ASSERT_NE(video, nullptr);
  // A 160x120, two-second clip comes out as 320x240, with its video and audio each lasting about
  // two seconds.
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
  ExpectCentred(pane.Panel(), "the preview pane");
  // The grab covers exactly the pane's fixed panel size.
  EXPECT_EQ(Grabbed(pane.Panel()).size(), QSize(TPreviewPane::kPanelWidth, TPreviewPane::kPanelHeight));
  pane.Stop();
}

TEST(XServer, TheTrimPanelCentresThePictureAtEachSizeItTakes) {
  TWindowFixture f;
  TlvFilesRecord item = NewFilesRecord(f.Clip("trim.avi", 8), f.Folder + "trim_(new).mp4", 8000000, "full");
  // Opened before it is shown, as the editor's menu item does: the panel
  // takes its size only when the dialog is laid out on the screen.
  TfrmTrim trim(std::make_unique<TZIVozuziEditorPlayer>(), [&f] { return f.Settings(); });
  ASSERT_TRUE(trim.Load(item));
  trim.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&trim));
  QWidget* panel = trim.findChild<QWidget*>("imgPreview");
  ExpectCentred(panel, "playing at the shown size");

  // Paused before resizing, so the centring checks below show the paused picture redrawn at the
  // new size.
  trim.findChild<QAbstractButton*>("imgbtnpause")->click();
  QTest::qWait(300);
  const QSize before = panel->size();
  trim.resize(trim.width() + 300, trim.height() + 60);
  // Waits until the layout has actually widened the panel by more than 200 of the 300 px added.
  ASSERT_TRUE(test::WaitUntil([&] { return panel->width() > before.width() + 200; }));
  ExpectCentred(panel, "paused, after growing");
  // The grabbed native window has the panel's size, so the drawn area follows the resize.
  EXPECT_EQ(Grabbed(panel).size(), panel->size());

  // Shrinking to the minimum size hint makes the panel narrower than at first.
  trim.resize(trim.minimumSizeHint());
  ASSERT_TRUE(test::WaitUntil([&] { return panel->width() < before.width(); }));
  ExpectCentred(panel, "paused, after shrinking");
  trim.reject();
}

TEST(XServer, EachEditorShowsThePlayingPictureAndStoresItsResult) {
  TWindowFixture f;
  TlvFilesRecord item = NewFilesRecord(f.Clip("edit.avi", 4), f.Folder + "edit_(new).mp4", 4000000, "full");

  auto trim = ShownEditor<TfrmTrim>(f);
  ASSERT_TRUE(trim->Load(item));
  QWidget* panel = trim->findChild<QWidget*>("imgPreview");
  // Each editor in turn is checked for a picture on screen and then closed.
  EXPECT_TRUE(test::WaitUntil([&] { return WindowShowsPicture(panel); })) << "the trim panel stays dark";
  trim->reject();

  auto crop = ShownEditor<TfrmCrop>(f);
  ASSERT_TRUE(crop->Load(item));
  // Nine steps on spedUp crop the view from the top.
  crop->findChild<QSpinBox*>("spedUp")->stepBy(9);
  QWidget* cropView = crop->findChild<QWidget*>("imgPreview");
  // The crop view is grabbed from the widget itself, inside ViewRect, with the area colour as its
  // background.
  EXPECT_TRUE(test::WaitUntil(
      [&] { return ShowsPicture(cropView->grab().toImage(), crop->ViewRect(), TfrmCrop::kAreaColor); }))
      << "the crop preview stays dark";
  // The output picture keeps the clip's width of 160 and loses the cropped rows from its height of
  // 120.
  EXPECT_EQ(crop->Output()->Picture().size(), QSize(160, 120 - crop->VideoMarginsNow().Up));
  crop->findChild<QAbstractButton*>("btnOk")->click();
  EXPECT_EQ(item.CropTopView, 9);
  // Ok stores both the view's 9 and the video margin computed from it.
  EXPECT_EQ(item.CropTop, crop->VideoMarginsNow().Up);
  EXPECT_GT(item.CropTop, 0);

  auto watermark = ShownEditor<TfrmWaterMark>(f, TMainServices{f.Prompts, f.Dialogs, f.Desktop});
  ASSERT_TRUE(watermark->Load(item));
  const auto viewShowsPicture = [&] {
    return ShowsPicture(watermark->View()->grab().toImage(), watermark->View()->PictureArea().toRect());
  };
  EXPECT_TRUE(test::WaitUntil(viewShowsPicture)) << "the watermark view stays dark";
  watermark->AddText();
  // Adding text must not make the picture area fail the half-coloured test.
  EXPECT_TRUE(viewShowsPicture()) << "the text hides the picture";
  watermark->findChild<QAbstractButton*>("btnOk")->click();
  ASSERT_EQ(item.WaterMarks.size(), 1u);
  // A new text mark's end follows the four-second clip, within one second.
  EXPECT_NEAR(item.WaterMarks[0].EndSec, 4, 1);
}

}  // namespace
}  // namespace quib
