// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/widgets/TFittedPicture.h"

#include <QPainter>

#include "app/core/PictureFit.h"

namespace quib {

TFittedPicture::TFittedPicture(const QColor& background, QWidget* parent)
    : QWidget(parent), Background(background) {}

void TFittedPicture::SetPicture(const QImage& picture) {
  FPicture = picture;
  update();
}

// An empty size, such as that of a null picture, maps to the whole widget.
QRect TFittedPicture::ViewOf(const QSize& picture) const {
  if (picture.isEmpty()) return rect();
  return FittedRect(picture, size());
}

// The background is filled over the whole widget first, so the margins beside the fitted picture
// keep that colour.
void TFittedPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Background);
  if (!FPicture.isNull()) painter.drawImage(ViewOf(FPicture.size()), FPicture);
}

}  // namespace quib
