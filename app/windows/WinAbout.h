// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The About box: the edition with its version, the product page and the licence.

#include <QDialog>

#include "app/core/GlobalUnit.h"

namespace quib {

class TfrmAbout : public QDialog {
  Q_OBJECT
public:
  TfrmAbout(const TGlobalObject& global, QWidget* parent = nullptr);
};

}  // namespace quib
