// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The conversion items of files the Add command probed. What an adding
// needs of the settings is read once, before its files: the output folder
// and the destination suffix "_ipod." + the selected format's extension.

#include <optional>
#include <string>

#include "app/core/BackgroundProbe.h"
#include "app/core/ConversionItem.h"
#include "app/core/SettingsStore.h"
#include "app/core/UserPrompts.h"

namespace quib {

struct TAddTarget {
  std::string Folder;  // the output folder, created
  std::string Suffix;  // "_ipod." + extension
  std::string Zoom;    // the format's zoom
};

// May tell the user that the output folder had to be replaced (PrepareOutputFolder).
TAddTarget AddTargetOf(const TSettingsStore& settings, TUserPrompts& prompts);

// None when the file did not open or is a folder.
std::optional<TlvFilesRecord> AddedFileRecord(const TAddTarget& target, const TProbedFile& probed);

}  // namespace quib
