// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the windows ask of the user and the desktop; tests give their own.

#include "app/core/DesktopActions.h"
#include "app/core/UserPrompts.h"
#include "app/windows/FileDialogs.h"

namespace quib {

struct TMainServices {
  TUserPrompts& Prompts;
  TFileDialogs& Dialogs;
  TDesktopActions& Desktop;
};

}  // namespace quib
