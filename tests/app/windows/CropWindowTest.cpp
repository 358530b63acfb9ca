// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "app/windows/WinCrop.h"
#include "tests/app/windows/EditorFixture.h"

namespace quib {
namespace {

using CropWindowFixture = test::TEditorFixture<TfrmCrop>;

TEST_F(CropWindowFixture, OkStoresEvenVideoMarginsAndNeutralEffects) {
  const struct {
    const char* Zoom;
    const char* Stored;
  } kZooms[] = {{"lbox", "lbox"}, {"center", "full"}};
  // Each zoom mode gets a fresh editor and a fresh item, so the first run's stored values can't
  // leak into the second.
  for (const auto& zoom : kZooms) {
    Make();
    Item = {};
    Item.ZoomMode = zoom.Zoom;
    Item.Brightness = 300, Item.Exposure = -20;
    ASSERT_TRUE(Editor->Load(Item));
    // The fake player's 720x576 video is shown in a 360x288 view, half size.
    EXPECT_EQ(Editor->ViewRect(), QRect(0, 0, 360, 288));
    Control<QSpinBox>("spedUp")->stepBy(5);
    Control<QSpinBox>("spedLeft")->stepBy(3);
    Click("btnEffectReset");
    Click("btnOk");
    // View margins of 5 and 3 become video margins of 10 and 6, twice as large. The expected
    // bottom and right margins are zero.
    EXPECT_EQ((std::vector<int>{Item.CropTopView, Item.CropLeftView, Item.CropTop, Item.CropLeft, Item.CropBottom,
                                Item.CropRight}),
              (std::vector<int>{5, 3, 10, 6, 0, 0}));
    // The effect reset sets brightness 255, contrast 0, saturation 255 and exposure 0, replacing
    // the item's 300 and -20.
    EXPECT_EQ((std::vector<int>{Item.Brightness, Item.Contrast, Item.Saturation, Item.Exposure}),
              (std::vector<int>{255, 0, 255, 0}));
    // "lbox" is stored as is, while "center" is expected to be stored as "full".
    EXPECT_EQ(Item.ZoomMode, zoom.Stored);
  }
}

TEST_F(CropWindowFixture, HiddenControlsFollowTheItemAndTheEffectReset) {
  Item.SourceFile = "/clips/" + std::string(60, 'a') + ".mp4";
  Item.ZoomMode = "lbox";
  Make();
  ASSERT_TRUE(Editor->Load(Item));
  auto* zoom = Control<QComboBox>("cmbZoom");
  // The zoom list is hidden yet still shows the item's "lbox" as "Letterbox".
  EXPECT_FALSE(zoom->isVisibleTo(Editor.get()));
  EXPECT_EQ(zoom->currentText(), "Letterbox");
  // The file name label keeps 44 characters of the path, then "...", the extension and two spaces.
  EXPECT_EQ(Control<QLabel>("lblFileName")->text().toStdString(), Item.SourceFile.substr(0, 44) + "...mp4  ");
  auto* text = Control<QCheckBox>("chkProcessText");
  text->setChecked(true);
  Click("btnEffectReset");
  EXPECT_FALSE(text->isChecked());
}

TEST_F(CropWindowFixture, WithoutVideoTheCropAndEffectsAreOffAndOkStoresNoMargins) {
  // An empty size makes the fake report a video without picture dimensions.
  Script.Size = QSize();
  Item.CropTop = 8, Item.CropTopView = 4;
  Make();
  ASSERT_TRUE(Editor->Load(Item));
  for (const char* name : {"spedUp", "trcBrightness", "chkProcessText", "chkProcessImage"})
    EXPECT_FALSE(Control<QWidget>(name)->isEnabled()) << name;
  EXPECT_FALSE(Editor->Tracker()->isVisibleTo(Editor.get()));
  Click("btnOk");
  // OK overwrites the item's stored crop margins with zeros.
  EXPECT_EQ((std::vector<int>{Item.CropTop, Item.CropTopView}), (std::vector<int>{0, 0}));
}

TEST_F(CropWindowFixture, FailedOpenLeavesTheItemAlone) {
  Script.Opens = false;
  Make();
  // The item is changed after Make and before Load. Load returns false and OK is pressed anyway,
  // yet the item keeps every value.
  Item.CropTop = 8, Item.CropTopView = 4, Item.Brightness = 100;
  EXPECT_FALSE(Editor->Load(Item));
  Click("btnOk");
  EXPECT_EQ((std::vector<int>{Item.CropTop, Item.CropTopView, Item.Brightness}), (std::vector<int>{8, 4, 100}));
}

TEST_F(CropWindowFixture, RectangleDragShowsItsMargins) {
  Make();
  ASSERT_TRUE(Editor->Load(Item));
  // Straight after loading, the tracker fills the whole view, so Shift+Right has nothing to move.
  QTest::keyClick(Editor->Tracker(), Qt::Key_Right, Qt::ShiftModifier);  // nothing to move: it fills the view
  Editor->Tracker()->SetRect(QRect(20, 10, 300, 250));
  QTest::keyClick(Editor->Tracker(), Qt::Key_Left);
  // The rectangle moves one pixel left to (19, 10, 300, 250) in the 360x288 view. That leaves top
  // 10, bottom 288 - 260 = 28, left 19 and right 360 - 319 = 41. The video margins are twice
  // those.
  EXPECT_EQ(Editor->ViewMarginsNow(), (TCropMargins{10, 28, 19, 41}));
  EXPECT_EQ(Editor->VideoMarginsNow(), (TCropMargins{20, 56, 38, 82}));
}

TEST_F(CropWindowFixture, PausedResultShowsBrightnessAndCropAtOnce) {
  Make();
  ASSERT_TRUE(Editor->Load(Item));
  // A grey-100 frame is delivered at pts 40000 before pausing, so the paused output has a picture
  // to redraw.
  Player->Show(100, 40000);
  Click("imgbtnPause");
  Control<QSpinBox>("spedUp")->stepBy(5);
  Control<QSpinBox>("spedtBrightness")->setValue(400);
  const QImage result = Editor->Output()->Picture();
  // The 576-line video loses the 10 video lines that 5 view lines stand for, giving 566. The
  // brightened grey reads above 100.
  EXPECT_EQ(result.size(), QSize(720, 566));
  EXPECT_GT(result.pixelColor(10, 10).red(), 100);
}

}  // namespace
}  // namespace quib
