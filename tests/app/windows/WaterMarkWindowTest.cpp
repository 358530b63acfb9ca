// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QTest>

#include "app/widgets/TSecondsEdit.h"
#include "app/windows/WinWaterMark.h"
#include "tests/app/windows/EditorFixture.h"

namespace quib {
namespace {

using WaterMarkWindowFixture = test::TEditorFixture<TfrmWaterMark>;

// With no watermarks the property controls, such as the transparency bar, are disabled, and Ok
// stores an empty list.
TEST_F(WaterMarkWindowFixture, EmptyListStoresEmptyAndDisablesProperties) {
  Make();
  ASSERT_TRUE(Editor->Load(Item));
  EXPECT_FALSE(Control<QWidget>("trcTextTran")->isEnabled());
  Click("btnOk");
  EXPECT_TRUE(Item.WaterMarks.empty());
}

// A new text mark is centred at (360, 288) with the in-place editor open; typing keeps its
// top-left corner and narrows it.
TEST_F(WaterMarkWindowFixture, NewTextIsCentredOverTheWholeFile) {
  Make();
  ASSERT_TRUE(Editor->Load(Item));
  Click("btnAddText");
  ASSERT_TRUE(Editor->InPlaceEditor()->isVisibleTo(Editor.get()));
  const QRectF added = Editor->Items()[0].Location;
  EXPECT_NEAR(added.center().x(), 360, 1);
  EXPECT_NEAR(added.center().y(), 288, 1);
  QTest::keyClicks(Editor->InPlaceEditor(), "Hi");  // the box follows the text from its top-left corner
  Click("btnOk");
  ASSERT_EQ(Item.WaterMarks.size(), 1u);
  const TWmRec& mark = Item.WaterMarks[0];
  EXPECT_EQ(mark.Text, "Hi");
  EXPECT_EQ(mark.Kind, wkText);
  EXPECT_EQ(QPoint(mark.Left, mark.Top), added.topLeft().toPoint());
  EXPECT_LT(mark.Width, added.width());
  EXPECT_EQ((std::vector<int>{mark.TextAlpha, mark.BackColorOn, mark.StartSec, mark.EndSec, mark.Font.Size}),
            (std::vector<int>{125, 0, 0, 10, 26}));
  EXPECT_EQ(mark.Font.Color, QColor(Qt::blue));
}

// A 40x20 red BMP is written and queued as the open dialog's answer before Make, so Add Image
// picks it.
TEST_F(WaterMarkWindowFixture, PictureMovedAndTimedIsStoredAndShownInItsSeconds) {
  Script.Duration = 20000000;
  const std::string picture = Window.Folder + "logo.bmp";
  QImage logo(40, 20, QImage::Format_RGB888);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(QString::fromStdString(picture), "BMP"));
  Window.Dialogs.FileAnswers = {{picture}};
  Make();
  ASSERT_TRUE(Editor->Load(Item));
  Click("btnAddImage");
  Control<QSpinBox>("edtTextHoriz")->setValue(16);
  Control<QSpinBox>("edtTextVert")->setValue(8);
  Control<QSpinBox>("edtTextTran")->setValue(200);
  auto* range = Control<TTrackBar2>("trcRange");
  // Both range ends are set to 10, a window of a single second.
  range->SetPositionL(10);
  range->SetPositionR(10);
  const struct {
    std::int64_t Pts;
    bool Shown;
  } kFrames[] = {{9999999, false}, {10000000, true}, {10999999, true}, {11000000, false}};
  for (const auto& frame : kFrames) {
    Player->Show(0, frame.Pts);
    EXPECT_EQ(Editor->View()->LayerVisible(0), frame.Shown) << frame.Pts;
  }
  Click("btnOk");
  ASSERT_EQ(Item.WaterMarks.size(), 1u);
  const TWmRec& mark = Item.WaterMarks[0];
  EXPECT_EQ(mark.ImageFile, picture);
  EXPECT_EQ((std::vector<int>{mark.Kind, mark.ImageLeft, mark.ImageTop, mark.ImageWidth, mark.ImageHeight,
                              mark.ImageAlpha, mark.StartSec, mark.EndSec}),
            (std::vector<int>{wkPicture, 16, 8, 40, 20, 200, 10, 10}));
}

TEST_F(WaterMarkWindowFixture, TimeArrowsMoveTheWindowBySecondsAndHelpOpensItsPage) {
  Make();
  ASSERT_TRUE(Editor->Load(Item));
  Click("btnAddText");
  auto* start = Control<TSecondsEdit>("edtStart");
  auto* end = Control<TSecondsEdit>("edtEnd");
  EXPECT_EQ(end->text(), "0:00:10");
  // Two steps up move the start from 0 to 2; one step down moves the end from 10 to 9.
  start->stepBy(1);
  start->stepBy(1);
  end->stepBy(-1);
  EXPECT_EQ(start->text(), "0:00:02");
  EXPECT_EQ(end->text(), "0:00:09");
  // Stepping the end down by 8 would give 1, but it is held at the start's 2.
  end->stepBy(-8);  // not before the start
  EXPECT_EQ(end->value(), 2);
  Click("btnHelp");
  ASSERT_EQ(Window.Desktop.Opened.size(), 1u);
  EXPECT_EQ(Window.Desktop.Opened[0].rfind("https://", 0), 0u);
  Click("btnOk");
  ASSERT_EQ(Item.WaterMarks.size(), 1u);
  EXPECT_EQ((std::vector<int>{Item.WaterMarks[0].StartSec, Item.WaterMarks[0].EndSec}), (std::vector<int>{2, 2}));
}

TEST_F(WaterMarkWindowFixture, UpAndDownStopAtTheEnds) {
  TWmRec first, second;
  first.Text = "first", second.Text = "second";
  first.Width = second.Width = first.Height = second.Height = 10;
  Item.WaterMarks = {first, second};
  Make();
  ASSERT_TRUE(Editor->Load(Item));
  // After loading, the last mark is selected.
  EXPECT_EQ(Editor->Selected(), 1);
  // Down on the last row leaves the order as it was.
  Click("btnDown");
  EXPECT_EQ(Editor->Items()[1].Values.Text, "second");
  Click("btnUp");
  // Two Ups move "second" to row 0 and then stop at the top; the stored order is reversed.
  Click("btnUp");
  EXPECT_EQ(Editor->Selected(), 0);
  Click("btnOk");
  EXPECT_EQ(Item.WaterMarks[0].Text, "second");
  EXPECT_EQ(Item.WaterMarks[1].Text, "first");
}

// A failed open followed by Ok leaves both stored watermarks untouched.
TEST_F(WaterMarkWindowFixture, FailedOpenKeepsTheStoredWatermarks) {
  Script.Opens = false;
  Item.WaterMarks.resize(2);
  Make();
  EXPECT_FALSE(Editor->Load(Item));
  Click("btnOk");
  EXPECT_EQ(Item.WaterMarks.size(), 2u);
}

}  // namespace
}  // namespace quib
