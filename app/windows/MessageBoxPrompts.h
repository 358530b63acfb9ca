// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The converter's messages and questions as message boxes.

#include <QWidget>

#include "app/core/UserPrompts.h"

namespace quib {

class TMessageBoxPrompts : public TUserPrompts {
public:
  explicit TMessageBoxPrompts(QWidget* parent = nullptr) : Parent(parent) {}
  void ShowMessage(const std::string& caption, const std::string& text, TMessageIcon icon) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;

private:
  QWidget* Parent;
};

}  // namespace quib
