// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How the converter's rules talk to the user: the windows implement this with
// message boxes; tests answer with a fake.

#include <string>

namespace quib {

enum TMessageIcon { miInformation, miWarning, miError, miQuestion };

class TUserPrompts {
public:
  virtual ~TUserPrompts() = default;
  // A message box with an OK button.
  virtual void ShowMessage(const std::string& caption, const std::string& text, TMessageIcon icon) = 0;
  // A message box with Yes and No buttons and the question icon; true for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
};

}  // namespace quib
