// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/MessageBoxPrompts.h"

#include <QMessageBox>

namespace quib {
namespace {

QMessageBox::Icon BoxIcon(TMessageIcon icon) {
  switch (icon) {
    case miInformation: return QMessageBox::Information;
    case miWarning: return QMessageBox::Warning;
    case miError: return QMessageBox::Critical;
    case miQuestion: return QMessageBox::Question;
  }
  // Reached only for a value outside the listed ones, which gets no icon.
  return QMessageBox::NoIcon;
}

}  // namespace

void TMessageBoxPrompts::ShowMessage(const std::string& caption, const std::string& text, TMessageIcon icon) {
  QMessageBox box(BoxIcon(icon), QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                  Parent);
  // The box is modal; Parent may be null, and the box then has no owner window.
  box.exec();
}

bool TMessageBoxPrompts::AskYesNo(const std::string& caption, const std::string& text) {
  // No is the default button, so pressing Enter answers No; only an explicit Yes returns true.
  return QMessageBox::question(Parent, QString::fromStdString(caption), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace quib
