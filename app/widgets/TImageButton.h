// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A flat button that shows a picture (its hint names it), with a lighter
// face under the pointer and a greyed picture while disabled.

#include <QToolButton>

namespace quib {

class TImageButton : public QToolButton {
  Q_OBJECT
public:
  // iconFile: a picture of the skin, for example ":/skin/play.svg".
  TImageButton(const QString& iconFile, const QString& hint, QWidget* parent = nullptr);
  void SetPicture(const QString& iconFile);
};

}  // namespace quib
