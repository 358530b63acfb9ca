// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/FolderChoice.h"

#include "app/core/GlobalUnit.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Only ofConverted goes to the output folder; any other value of which goes to the snapshot
// folder.
void StoreFolder(const TSettingsStore& settings, TOutputFolder which, const std::string& folder) {
  if (which == ofConverted)
    settings.SetOutputDir(folder);
  else
    settings.SetSnapOutputDir(folder);
}

}  // namespace

TFolderChoice ApplyChosenFolder(const TSettingsStore& settings, TOutputFolder which, const std::string& shown,
                                const std::string& chosen, TUserPrompts& prompts) {
  // An empty choice, or the folder already shown, stores nothing and tells the user nothing.
  if (chosen.empty() || chosen == shown) return {fcUnchanged, {}};
  // Fewer than four characters is refused before any write test; "/tmp", with exactly four, goes
  // on to the test.
  if (chosen.size() < 4) {
    prompts.ShowMessage("Warning", "The path " + chosen + " is not a valid directory.", miWarning);
    return {fcRefused, {}};
  }
  // The test creates and removes a scratch file in the folder, so the folder needs real write
  // permission.
  if (TGlobalObject::IsDirectoryWritable(chosen)) {
    StoreFolder(settings, which, chosen);
    return {fcStored, chosen};
  }
  prompts.ShowMessage("Warning",
                      "You login as " + Trim(TGlobalObject::GetLoginName()) +
                          " .You don't have permission to write to directory:" + chosen,
                      miWarning);
  // The replacement folder is stored without a write test of its own.
  const std::string replacement = UserVideoFolder();
  StoreFolder(settings, which, replacement);
  return {fcReplaced, replacement};
}

}  // namespace quib
