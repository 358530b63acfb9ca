#include "app/core/AddedFile.h"

#include <filesystem>

#include "app/core/DestinationName.h"
#include "app/core/FolderChecks.h"

namespace quib {

std::optional<TlvFilesRecord> AddedFileRecord(const TSettingsStore& settings, TUserPrompts& prompts,
                                              const TProbedFile& probed) {
  std::error_code error;
  if (!probed.Opened || std::filesystem::is_directory(probed.File, error)) return std::nullopt;
  const int code = settings.FormatCode();
  const std::string folder = PrepareOutputFolder(settings, ofConverted, prompts);
  const std::string destination = MakeDestinationName(folder, probed.File, "_ipod." + settings.FileExt(code));
  return NewFilesRecord(probed.File, destination, probed.DurationUs, settings.ZoomMode(code));
}

}  // namespace quib
