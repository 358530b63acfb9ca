// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The folders converted files and snapshots go to: the check at start-up and
// the creation when a conversion or snapshot needs the folder.

#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/SettingsStore.h"
#include "app/core/UserPrompts.h"
#include "app/core/VideoFolders.h"

namespace quib {

// No folder for the files could be created.
class EFolderError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum TOutputFolder { ofConverted, ofSnapshots };  // OutPutDir, SnapOutPutDir

// The folders tried, in order, when the stored one cannot be created:
// DefaultVideoFolder(), then UserVideoFolder().
std::vector<std::string> DefaultVideoFolders();

// The stored folder when it can take a new file, else UserVideoFolder(). The
// default folder counts as able when it can be made (its nearest existing
// parent can take a file): it is made when first needed.
std::string UsableStoredFolder(const std::string& stored);

// At start-up: each of the two stored folders that cannot take a new file
// (missing, read-only, no permission) is replaced by UsableStoredFolder(),
// and that is stored. Nothing is created here.
void CheckStartupFolders(const TSettingsStore& settings);

// The stored folder, created with its missing parents. When it cannot be, the
// user is told "Cannot create output directory:" + folder + ".It will create
// default directory " + the replacement + "!" (caption "Warning"), and the
// first of the fallbacks that can be created replaces it, stored and returned.
// Raises EFolderError when none can be created.
std::string PrepareOutputFolder(const TSettingsStore& settings, TOutputFolder which, TUserPrompts& prompts,
                                const std::vector<std::string>& fallbacks = DefaultVideoFolders());

}  // namespace quib
