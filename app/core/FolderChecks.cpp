// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/FolderChecks.h"

#include <filesystem>
#include <system_error>

#include "app/core/GlobalUnit.h"

namespace quib {
namespace {

std::string StoredFolder(const TSettingsStore& settings, TOutputFolder which) {
  return which == ofConverted ? settings.OutputDir() : settings.SnapOutputDir();
}

void StoreFolder(const TSettingsStore& settings, TOutputFolder which, const std::string& folder) {
  if (which == ofConverted) settings.SetOutputDir(folder);
  else settings.SetSnapOutputDir(folder);
}

// An empty name is refused. create_directories reports through the error code instead of throwing,
// and is_directory turns an existing file of that name into failure.
bool CreateFolder(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return !error && std::filesystem::is_directory(folder, error);
}

// A missing folder whose nearest existing parent can take a file.
bool CanBeMade(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path parent = folder;
  // Walks up until a parent exists; a lookup error or running out of path components gives false.
  // For example, with /a missing, /a/b/c checks whether / is writable.
  while (!std::filesystem::exists(parent, error)) {
    if (error || !parent.has_relative_path()) return false;
    parent = parent.parent_path();
  }
  // A folder that already exists is not "missing", so it returns false here.
  return parent != folder && TGlobalObject::IsDirectoryWritable(parent.string());
}

}  // namespace

std::vector<std::string> DefaultVideoFolders() { return {DefaultVideoFolder(), UserVideoFolder()}; }

std::string UsableStoredFolder(const std::string& stored) {
  if (TGlobalObject::IsDirectoryWritable(stored)) return stored;
  // Only the default folder gets this allowance. Any other unusable folder becomes
  // UserVideoFolder(), which is itself not checked.
  if (stored == DefaultVideoFolder() && CanBeMade(stored)) return stored;
  return UserVideoFolder();
}

void CheckStartupFolders(const TSettingsStore& settings) {
  for (const TOutputFolder which : {ofConverted, ofSnapshots}) {
    const std::string stored = StoredFolder(settings, which);
    // The replacement is stored only when it differs.
    if (const std::string usable = UsableStoredFolder(stored); usable != stored) StoreFolder(settings, which, usable);
  }
}

std::string PrepareOutputFolder(const TSettingsStore& settings, TOutputFolder which, TUserPrompts& prompts,
                                const std::vector<std::string>& fallbacks) {
  const std::string folder = StoredFolder(settings, which);
  if (CreateFolder(folder)) return folder;
  // Fallbacks are tried in order after the stored folder. The warning appears only once one
  // succeeds, and the replacement is stored before it is returned; an empty list goes straight to
  // the throw.
  for (const std::string& replacement : fallbacks) {
    if (!CreateFolder(replacement)) continue;
    prompts.ShowMessage("Warning",
                        "Cannot create output directory:" + folder + ".It will create default directory " +
                            replacement + "!",
                        miWarning);
    StoreFolder(settings, which, replacement);
    return replacement;
  }
  throw EFolderError("Cannot create output directory:" + folder + ".");
}

}  // namespace quib
