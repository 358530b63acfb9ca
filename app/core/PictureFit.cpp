// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/PictureFit.h"

#include "app/core/Rounding.h"

namespace quib {

// a and b are picture pixels per target pixel across and down; the larger side fills. Picture
// 200x100 in 100x100: a=2, b=1, height 50 leaves (100-50)/2=25, rows 25 to 74.
QRect FittedRect(const QSize& picture, const QSize& target) {
  const double a = static_cast<double>(picture.width()) / target.width();
  const double b = static_cast<double>(picture.height()) / target.height();
  if (a >= b) {
    const int inset = static_cast<int>(RoundHalfEven((target.height() - picture.height() / a) / 2));
    return QRect(QPoint(0, inset), QPoint(target.width() - 1, target.height() - 1 - inset));
  }
  const int inset = static_cast<int>(RoundHalfEven((target.width() - picture.width() / b) / 2));
  return QRect(QPoint(inset, 0), QPoint(target.width() - 1 - inset, target.height() - 1));
}

}  // namespace quib
