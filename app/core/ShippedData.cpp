// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/ShippedData.h"

#include "app/core/SettingsStore.h"
#include "engine/runtime/PathUtils.h"

namespace quib {

std::string ShippedDataFolder() {
  const std::string beside = ExecutableDir();
  // Only the format file's presence is tested; otherwise the share/quibvidira folder is used
  // without checking that it exists.
  if (FileExists(beside + kFormatFileName)) return beside;
  return beside + "../share/quibvidira/";
}

}  // namespace quib
