// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The text box of a text watermark, drawn with the platform's font engine.
// The converter blends it into frames and the watermark editor shows it as a
// layer, so both draw the same text through these functions. They need a
// QGuiApplication and may run on any thread.

#include <QFont>
#include <QImage>
#include <QSize>

#include <string>

#include "app/core/WaterMark.h"

namespace quib {

// Sizes in points are turned into pixels at 96 dots per inch, as the frame
// has no resolution of its own.
QFont WatermarkFont(const TWmFont& font);

// Width and height of text written on one line in the font: the size of the
// box a new text watermark gets.
QSize MeasureWatermarkText(const TWmFont& font, const std::string& text);

// A Format_ARGB32_Premultiplied picture of Width x Height with Text written
// at (0, 0) in the font and its colour, on BackColor when BackColorOn and on
// a transparent background otherwise; null when the box has no area.
QImage RenderTextLayer(const TWmRec& mark);

// True when both describe the same text box picture.
bool SameTextLayer(const TWmRec& a, const TWmRec& b);

}  // namespace quib
