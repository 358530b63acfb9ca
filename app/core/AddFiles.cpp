// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/AddFiles.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/core/DestinationName.h"
#include "app/core/FolderChecks.h"
#include "app/core/FormatChoices.h"
#include "engine/probe/AVProbe.h"
#include "engine/runtime/LocalFiles.h"

namespace quib {
namespace {

// A file counts as listed when an entry equals it as text or, failing that, when IsSameFile says
// both reach the same file. The text test runs first, so exact duplicates need no filesystem call.
bool IsListed(const std::vector<std::string>& known, const std::string& file) {
  return std::any_of(known.begin(), known.end(),
                     [&](const std::string& listed) { return listed == file || IsSameFile(listed, file); });
}

// Why the file is left out before it is opened; nullopt when it may be opened.
std::optional<std::string> RefusalBeforeOpening(const std::vector<std::string>& known, const std::string& file) {
  // Passing error keeps is_directory from throwing. A path that cannot be checked counts as not a
  // folder and goes on to the later tests.
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) return std::string();
  if (IsListed(known, file)) return std::string(kAlreadyListed);
  // The tests run in this order: folder, then already listed, then special kind. So a listed named
  // pipe is reported as already listed.
  if (const std::string kind = SpecialFileKind(file); !kind.empty()) return NotRegularFileMessage(kind);
  return std::nullopt;
}

}  // namespace

std::vector<TlvFilesRecord> AddSourceFiles(DEVevuzUZU& component, const TSettingsStore& settings,
                                           TUserPrompts& prompts, const std::vector<std::string>& existing,
                                           const std::vector<std::string>& files, const TFileRefused& refused,
                                           const std::string& folder) {
  // Tasks left over from earlier work are dropped before any file of this call is opened.
  component.ClearTasks();
  // The format and the destination folder are read once, before the loop, so every file of one
  // call shares the suffix, zoom and folder. For example, FileExt "mp4" gives "_ipod.mp4".
  const TFormatChoices choices = ReadFormatChoices(settings, settings.FormatCode());
  const std::string suffix = "_ipod." + choices.FileExt;
  const std::string& zoom = choices.Zoom;
  // An empty folder goes to PrepareOutputFolder, which may prompt the user. This happens once per
  // call, even when every file is then refused.
  const std::string destinationFolder = folder.empty() ? PrepareOutputFolder(settings, ofConverted, prompts) : folder;
  // known grows with each accepted file, so a file given twice in files is refused the second time
  // with kAlreadyListed.
  std::vector<std::string> known = existing;
  std::vector<TlvFilesRecord> added;
  for (const std::string& given : files) {
    // The absolute name is what gets compared and stored; refusals are still reported under the
    // name as given.
    const std::string file = AbsoluteFileName(given);
    if (const std::optional<std::string> refusal = RefusalBeforeOpening(known, file)) {
      refused(given, *refusal);
      continue;
    }
    const int task = component.AddTask(file);
    // A negative task means the component could not open the file, and its last error message
    // becomes the reason.
    if (task < 0) {
      refused(given, component.LastErrMsg());
      continue;
    }
    TFileStreamInfo info;
    TAVProbe* probe = component.TaskProbe(task, 0);
    // The duration stays -1 when there is no probe for index 0 or the stream info cannot be read.
    // NewFilesRecord turns -1 into 0 seconds.
    const std::int64_t duration = probe && probe->GetFileStreamInfo(info) ? info.Duration : -1;
    added.push_back(NewFilesRecord(file, MakeDestinationName(destinationFolder, file, suffix), duration, zoom));
    known.push_back(file);
    // Each task is removed and the list is cleared right after its file is probed. So at most one
    // task is open at a time, and none remain when the call returns.
    component.RemoveTask(task);
    component.ClearTasks();
  }
  return added;
}

}  // namespace quib
