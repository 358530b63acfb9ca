// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One watermark of a conversion item: a text box or a picture, drawn
// into the converted frames inside its time window.

#include <QColor>

#include <string>

namespace quib {

enum TFontStyle : unsigned {
  fsBold = 1,
  fsItalic = 2,
  fsUnderline = 4,
  fsStrikeOut = 8,
};

// The font of a text watermark; Style is a set of TFontStyle bits.
struct TWmFont {
  std::string Name;  // face name; empty: the desktop's default face
  int Size = 8;      // points
  unsigned Style = 0;
  QColor Color = Qt::black;

  friend bool operator==(const TWmFont&, const TWmFont&) = default;
};

enum TWmKind : int {
  wkText = 0,
  wkPicture = 1,
};

// Positions are in pixels of the source frame and may be negative; the
// watermark is drawn while StartSec <= whole seconds of the frame time <= EndSec.
struct TWmRec {
  std::string Text;
  TWmFont Font;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int TextAlpha = 0;  // 0 invisible .. 255 opaque
  QColor BackColor = Qt::black;
  bool BackColorOn = false;  // false: the box is transparent

  std::string ImageFile;  // full path of a BMP, PNG or JPEG file, told apart by its extension
  int ImageLeft = 0;
  int ImageTop = 0;
  int ImageWidth = 0;   // the size the editor showed; drawing uses the picture's own
  int ImageHeight = 0;
  int ImageAlpha = 0;

  TWmKind Kind = wkText;
  int StartSec = 0;
  int EndSec = 0;
};

}  // namespace quib
