// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/AddedFile.h"

#include <filesystem>

#include "app/core/DestinationName.h"
#include "app/core/FolderChecks.h"
#include "app/core/FormatChoices.h"

namespace quib {

// Read once per adding, before its files. PrepareOutputFolder may prompt through prompts. A format
// with FileExt "mp4" gives the suffix "_ipod.mp4".
TAddTarget AddTargetOf(const TSettingsStore& settings, TUserPrompts& prompts) {
  const TFormatChoices choices = ReadFormatChoices(settings, settings.FormatCode());
  return {PrepareOutputFolder(settings, ofConverted, prompts), "_ipod." + choices.FileExt, choices.Zoom};
}

std::optional<TlvFilesRecord> AddedFileRecord(const TAddTarget& target, const TProbedFile& probed) {
  std::error_code error;
  // A file that did not open is dropped before the folder test. error keeps is_directory from
  // throwing, and an unreadable path counts as not a folder.
  if (!probed.Opened || std::filesystem::is_directory(probed.File, error)) return std::nullopt;
  return NewFilesRecord(probed.File, MakeDestinationName(target.Folder, probed.File, target.Suffix),
                        probed.DurationUs, target.Zoom);
}

}  // namespace quib
