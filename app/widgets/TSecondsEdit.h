// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A read-only time box with up and down arrows: shows whole seconds in the
// time label format, and each arrow adds or takes away one second.

#include <QSpinBox>

namespace quib {

class TSecondsEdit : public QSpinBox {
  Q_OBJECT
public:
  explicit TSecondsEdit(QWidget* parent = nullptr);

protected:
  QString textFromValue(int seconds) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& position) const override;
};

}  // namespace quib
