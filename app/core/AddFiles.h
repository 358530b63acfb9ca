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

// Told of a file that was left out, with the reason ("" for a folder or a
// file already in the list).
using TFileRefused = std::function<void(const std::string& file, const std::string& reason)>;

// The items of the files not yet among existing (compared by exact path), in
// the order given. The component's libraries must be loaded; its tasks are
// cleared.
std::vector<TlvFilesRecord> AddSourceFiles(DEVevuzUZU& component, const TSettingsStore& settings,
                                           TUserPrompts& prompts, const std::vector<std::string>& existing,
                                           const std::vector<std::string>& files, const TFileRefused& refused);

}  // namespace quib
