#include <gtest/gtest.h>

#include <QTest>

#include "app/windows/WinCrop.h"
#include "tests/app/windows/FakeEditorPlayer.h"
#include "tests/app/windows/WindowTestSupport.h"

namespace quib {
namespace {

struct CropWindowFixture : testing::Test {
  test::TWindowFixture Window;
  test::TFakeEditorPlayer::TScript Script;
  test::TFakeEditorPlayer* Player = nullptr;
  TlvFilesRecord Item;
  std::unique_ptr<TfrmCrop> Crop;

  void Make() {
    auto player = std::make_unique<test::TFakeEditorPlayer>(Script);
    Player = player.get();
    Crop = std::make_unique<TfrmCrop>(std::move(player), [this] { return Window.Settings(); });
  }
  template <typename T>
  T* Control(const char* name) const { return Crop->findChild<T*>(name); }
  void Click(const char* name) const { Control<QAbstractButton>(name)->click(); }
};

TEST_F(CropWindowFixture, OkStoresEvenVideoMarginsAndNeutralEffects) {
  const struct {
    const char* Zoom;
    const char* Stored;
  } kZooms[] = {{"lbox", "lbox"}, {"center", "full"}};
  for (const auto& zoom : kZooms) {
    Make();
    Item = {};
    Item.ZoomMode = zoom.Zoom;
    Item.Brightness = 300, Item.Exposure = -20;
    ASSERT_TRUE(Crop->Load(Item));
    EXPECT_EQ(Crop->ViewRect(), QRect(0, 0, 360, 288));
    Control<QSpinBox>("spedUp")->stepBy(5);
    Control<QSpinBox>("spedLeft")->stepBy(3);
    Click("btnEffectReset");
    Click("btnOk");
    EXPECT_EQ((std::vector<int>{Item.CropTopView, Item.CropLeftView, Item.CropTop, Item.CropLeft, Item.CropBottom,
                                Item.CropRight}),
              (std::vector<int>{5, 3, 10, 6, 0, 0}));
    EXPECT_EQ((std::vector<int>{Item.Brightness, Item.Contrast, Item.Saturation, Item.Exposure}),
              (std::vector<int>{255, 0, 255, 0}));
    EXPECT_EQ(Item.ZoomMode, zoom.Stored);
  }
}

TEST_F(CropWindowFixture, FailedOpenLeavesTheItemAlone) {
  Script.Opens = false;
  Make();
  Item.CropTop = 8, Item.CropTopView = 4, Item.Brightness = 100;
  EXPECT_FALSE(Crop->Load(Item));
  Click("btnOk");
  EXPECT_EQ((std::vector<int>{Item.CropTop, Item.CropTopView, Item.Brightness}), (std::vector<int>{8, 4, 100}));
}

TEST_F(CropWindowFixture, RectangleDragShowsItsMargins) {
  Make();
  ASSERT_TRUE(Crop->Load(Item));
  QTest::keyClick(Crop->Tracker(), Qt::Key_Right, Qt::ShiftModifier);  // nothing to move: it fills the view
  Crop->Tracker()->SetRect(QRect(20, 10, 300, 250));
  QTest::keyClick(Crop->Tracker(), Qt::Key_Left);
  EXPECT_EQ(Crop->ViewMarginsNow(), (TCropMargins{10, 28, 19, 41}));
  EXPECT_EQ(Crop->VideoMarginsNow(), (TCropMargins{20, 56, 38, 82}));
}

TEST_F(CropWindowFixture, PausedResultShowsBrightnessAndCropAtOnce) {
  Make();
  ASSERT_TRUE(Crop->Load(Item));
  Player->Show(100, 40000);
  Click("imgbtnPause");
  Control<QSpinBox>("spedUp")->stepBy(5);
  Control<QSpinBox>("spedtBrightness")->setValue(400);
  const QImage result = Crop->Output()->Picture();
  EXPECT_EQ(result.size(), QSize(720, 566));
  EXPECT_GT(result.pixelColor(10, 10).red(), 100);
}

}  // namespace
}  // namespace quib
