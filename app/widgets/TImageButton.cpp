// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/widgets/TImageButton.h"

#include <QIcon>

namespace quib {

// The hint serves as both tooltip and accessible name. TabFocus keeps mouse clicks from taking
// keyboard focus.
TImageButton::TImageButton(const QString& iconFile, const QString& hint, QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setToolTip(hint);
  setAccessibleName(hint);
  setIconSize({24, 24});
  setFocusPolicy(Qt::TabFocus);
  SetPicture(iconFile);
}

void TImageButton::SetPicture(const QString& iconFile) { setIcon(QIcon(iconFile)); }

}  // namespace quib
