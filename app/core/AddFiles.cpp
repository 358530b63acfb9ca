#include "app/core/AddFiles.h"

#include <algorithm>
#include <filesystem>

#include "app/core/DestinationName.h"
#include "app/core/FolderChecks.h"
#include "app/core/FormatChoices.h"
#include "engine/probe/AVProbe.h"

namespace quib {

std::vector<TlvFilesRecord> AddSourceFiles(DEVevuzUZU& component, const TSettingsStore& settings,
                                           TUserPrompts& prompts, const std::vector<std::string>& existing,
                                           const std::vector<std::string>& files, const TFileRefused& refused) {
  component.ClearTasks();
  const TFormatChoices choices = ReadFormatChoices(settings, settings.FormatCode());
  const std::string suffix = "_ipod." + choices.FileExt;
  const std::string& zoom = choices.Zoom;
  const std::string folder = PrepareOutputFolder(settings, ofConverted, prompts);
  std::vector<std::string> known = existing;
  std::vector<TlvFilesRecord> added;
  for (const std::string& file : files) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error) || std::find(known.begin(), known.end(), file) != known.end()) {
      refused(file, "");
      continue;
    }
    const int task = component.AddTask(file);
    if (task < 0) {
      refused(file, component.LastErrMsg());
      continue;
    }
    TFileStreamInfo info;
    TAVProbe* probe = component.TaskProbe(task, 0);
    const std::int64_t duration = probe && probe->GetFileStreamInfo(info) ? info.Duration : -1;
    added.push_back(NewFilesRecord(file, MakeDestinationName(folder, file, suffix), duration, zoom));
    known.push_back(file);
    component.RemoveTask(task);
    component.ClearTasks();
  }
  return added;
}

}  // namespace quib
