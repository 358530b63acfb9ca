#pragma once
// The conversion item of a file the Add command probed: its destination is
// named with the suffix "_ipod." + the selected format's extension.

#include <optional>

#include "app/core/BackgroundProbe.h"
#include "app/core/ConversionItem.h"
#include "app/core/SettingsStore.h"
#include "app/core/UserPrompts.h"

namespace quib {

// None when the file did not open or is a folder. May tell the user that the
// output folder had to be replaced (PrepareOutputFolder).
std::optional<TlvFilesRecord> AddedFileRecord(const TSettingsStore& settings, TUserPrompts& prompts,
                                              const TProbedFile& probed);

}  // namespace quib
