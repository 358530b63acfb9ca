// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "app/core/WaterMarkItem.h"

namespace quib {
namespace {

// Converts a text record and a picture record into editor items and back, expecting every stored
// field to survive. The negative Left and ImageTop check that positions outside the picture are
// kept as they are.
TEST(WaterMarkItem, StoredListSurvivesTheEditor) {
  TWmRec text;
  text.Text = "Hello";
  text.Font = {"DejaVu Sans", 26, fsBold | fsUnderline, Qt::blue};
  text.Left = -12, text.Top = 7, text.Width = 80, text.Height = 30, text.TextAlpha = 125;
  text.BackColorOn = true, text.BackColor = Qt::green;
  text.StartSec = 3, text.EndSec = 9;
  TWmRec picture;
  picture.Kind = wkPicture;
  picture.ImageFile = "/tmp/logo.png";
  picture.ImageLeft = 5, picture.ImageTop = -3, picture.ImageWidth = 64, picture.ImageHeight = 32;
  picture.ImageAlpha = 200;
  const std::vector<TWmRec> stored{text, picture};

  std::vector<TWmItemRec> items;
  // Each record is converted on its own, but WmRecsOf takes the whole list. The test relies on it
  // keeping the order: text first, picture second.
  for (const TWmRec& rec : stored) items.push_back(WmItemOf(rec));
  const std::vector<TWmRec> back = WmRecsOf(items);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Font, text.Font);
  EXPECT_EQ(back[0].BackColor, text.BackColor);
  EXPECT_EQ((std::vector<int>{back[0].Left, back[0].Top, back[0].Width, back[0].Height, back[0].TextAlpha,
                              back[0].StartSec, back[0].EndSec}),
            (std::vector<int>{-12, 7, 80, 30, 125, 3, 9}));
  EXPECT_EQ(back[1].ImageFile, picture.ImageFile);
  EXPECT_EQ((std::vector<int>{back[1].ImageLeft, back[1].ImageTop, back[1].ImageWidth, back[1].ImageHeight,
                              back[1].ImageAlpha}),
            (std::vector<int>{5, -3, 64, 32, 200}));
}

TEST(WaterMarkItem, MovedLayerIsStoredRounded) {
  // The end is passed in microseconds. 12900000 becomes EndSec 12, so the fraction is dropped, not
  // rounded.
  TWmItemRec item = NewWmItem(wkText, {81, 31}, {160, 120}, 125, 12900000);
  EXPECT_EQ(item.Values.EndSec, 12);
  item.Location.translate(-200, 0.25);
  // After the move the layer sits at fractional picture positions. Storing rounds them to -80 and
  // 105, while a new item's background colour stays off.
  const TWmRec rec = WmRecOf(item);
  EXPECT_EQ((std::vector<int>{rec.Left, rec.Top, rec.Width, rec.Height, rec.TextAlpha, rec.BackColorOn}),
            (std::vector<int>{-80, 105, 81, 31, 125, 0}));  // -80.5 and 104.75 rounded
}

TEST(WaterMarkItem, ShownInsideItsWholeSeconds) {
  TWmRec mark;
  mark.StartSec = 10, mark.EndSec = 10;
  const struct {
    std::int64_t Pts;
    bool Shown;
  } kRows[] = {{9999999, false}, {10000000, true}, {10999999, true}, {11000000, false}};
  for (const auto& row : kRows) EXPECT_EQ(WmShownIn(mark, WmSecondOf(row.Pts)), row.Shown) << row.Pts;
}

}  // namespace
}  // namespace quib
