// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/TextLayer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>

#include "engine/runtime/EngineError.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// These two values turn points into pixels. PixelSize rounds to the nearest pixel by adding half
// of 72 before dividing: 10 pt gives (960 + 36) / 72 = 13 px, and 0 pt gives 0, which is raised to
// 1.
constexpr int PixelsPerInch = 96;
constexpr int PointsPerInch = 72;
// Measuring and drawing use the same flags, so the measured box matches the painted text;
// TextSingleLine keeps line breaks from starting new lines.
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

int PixelSize(int points) { return std::max(1, (points * PixelsPerInch + PointsPerInch / 2) / PointsPerInch); }

}  // namespace

QFont WatermarkFont(const TWmFont& font) {
  QFont result;
  // An empty name keeps QFont's default family.
  if (!font.Name.empty()) result.setFamily(QString::fromStdString(font.Name));
  result.setPixelSize(PixelSize(font.Size));
  result.setBold(font.Style & fsBold);
  result.setItalic(font.Style & fsItalic);
  result.setUnderline(font.Style & fsUnderline);
  result.setStrikeOut(font.Style & fsStrikeOut);
  result.setStyleStrategy(QFont::PreferAntialias);
  return result;
}

QSize MeasureWatermarkText(const TWmFont& font, const std::string& text) {
  return QFontMetrics(WatermarkFont(font)).size(TextFlags, QString::fromStdString(text));
}

QImage RenderTextLayer(const TWmRec& mark) {
  // A zero or negative width or height returns a null image without painting anything.
  if (mark.Width <= 0 || mark.Height <= 0) return QImage();
  QImage layer(mark.Width, mark.Height, QImage::Format_ARGB32_Premultiplied);
  // QImage gives a null image when it cannot allocate the pixels. That case raises an error
  // instead of painting into an empty picture.
  if (layer.isNull())
    throw EEngineError(Format("Cannot make a text box of %d x %d pixels", mark.Width, mark.Height));
  // Colours of a watermark are opaque whatever alpha a QColor carries.
  layer.fill(mark.BackColorOn ? QColor(mark.BackColor.rgb()) : QColor(Qt::transparent));
  QPainter painter(&layer);
  painter.setFont(WatermarkFont(mark.Font));
  painter.setPen(QColor(mark.Font.Color.rgb()));
  painter.drawText(layer.rect(), TextFlags, QString::fromStdString(mark.Text));
  return layer;
}

// The background colour counts only when it is shown, so two boxes whose backgrounds are off but
// have different colours compare as the same.
bool SameTextLayer(const TWmRec& a, const TWmRec& b) {
  return a.Text == b.Text && a.Font == b.Font && a.Width == b.Width && a.Height == b.Height &&
         a.BackColorOn == b.BackColorOn && (!a.BackColorOn || a.BackColor == b.BackColor);
}

}  // namespace quib
