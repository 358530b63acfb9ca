// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Adding source files to the task list: each new file is opened and probed
// through the conversion component, gets the destination name it will be
// shown with and a fresh conversion item.

#include <functional>
#include <string>
#include <vector>

#include "app/core/ConversionItem.h"
#include "app/core/SettingsStore.h"
#include "app/core/UserPrompts.h"
#include "engine/component/DEVevuzUZU.h"

namespace quib {

// Told of a file that was left out, with the reason ("" for a folder,
// kAlreadyListed for a file already in the list).
using TFileRefused = std::function<void(const std::string& file, const std::string& reason)>;

inline constexpr char kAlreadyListed[] = "the same file is in the list already";

// The items of the files not yet among existing, in the order given, each
// under its absolute name. A file is already listed when an entry reaches
// the same file, whatever the spelling ("a.mp4", "./a.mp4", a link).
// Sources that are not regular files are refused before anything opens
// them. The destinations shown are in folder (empty: the settings' output
// folder, created when missing). The component's libraries must be loaded;
// its tasks are cleared.
std::vector<TlvFilesRecord> AddSourceFiles(DEVevuzUZU& component, const TSettingsStore& settings,
                                           TUserPrompts& prompts, const std::vector<std::string>& existing,
                                           const std::vector<std::string>& files, const TFileRefused& refused,
                                           const std::string& folder = {});

}  // namespace quib
