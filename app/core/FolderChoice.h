// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A folder the user chose for converted files or snapshots: refused, stored,
// or replaced by the user's own video folder when it cannot take files.

#include <string>

#include "app/core/FolderChecks.h"
#include "app/core/SettingsStore.h"
#include "app/core/UserPrompts.h"

namespace quib {

enum TFolderChoiceResult {
  fcUnchanged,  // nothing chosen, or the folder shown
  fcRefused,    // too short to be a folder: told "The path ... is not a valid directory."
  fcStored,     // the folder can take files and is stored
  fcReplaced,   // no permission: told so, and the user's own video folder is stored
};

struct TFolderChoice {
  TFolderChoiceResult Result;
  std::string Folder;  // the folder stored (fcStored, fcReplaced)
};

TFolderChoice ApplyChosenFolder(const TSettingsStore& settings, TOutputFolder which, const std::string& shown,
                                const std::string& chosen, TUserPrompts& prompts);

}  // namespace quib
