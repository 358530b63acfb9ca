#include "app/core/AddedFile.h"

#include <filesystem>

#include "app/core/DestinationName.h"
#include "app/core/FolderChecks.h"

namespace quib {

TAddTarget AddTargetOf(const TSettingsStore& settings, TUserPrompts& prompts) {
  const int code = settings.FormatCode();
  return {PrepareOutputFolder(settings, ofConverted, prompts), "_ipod." + settings.FileExt(code),
          settings.ZoomMode(code)};
}

std::optional<TlvFilesRecord> AddedFileRecord(const TAddTarget& target, const TProbedFile& probed) {
  std::error_code error;
  if (!probed.Opened || std::filesystem::is_directory(probed.File, error)) return std::nullopt;
  return NewFilesRecord(probed.File, MakeDestinationName(target.Folder, probed.File, target.Suffix),
                        probed.DurationUs, target.Zoom);
}

}  // namespace quib
