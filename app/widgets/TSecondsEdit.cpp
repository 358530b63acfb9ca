// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/widgets/TSecondsEdit.h"

#include <QLineEdit>

#include "app/core/TimeLabel.h"

namespace quib {

TSecondsEdit::TSecondsEdit(QWidget* parent) : QSpinBox(parent) {
  lineEdit()->setReadOnly(true);  // the arrows only
  setRange(0, 0);
}

QString TSecondsEdit::textFromValue(int seconds) const { return QString::fromStdString(TimeLabelText(seconds)); }

// Only the box's own texts reach it: hours, minutes and seconds.
int TSecondsEdit::valueFromText(const QString& text) const {
  int seconds = 0;
  for (const QString& part : text.split(':')) seconds = seconds * 60 + part.toInt();
  return seconds;
}

QValidator::State TSecondsEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

}  // namespace quib
