// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The entries of a format selector list: a heading per catalogue group and,
// under each expanded heading, the group's formats. The main window and the
// settings dialog each draw one; the collapsed state of the groups lives in
// the settings file and is stored only by SaveState.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/core/SettingsStore.h"

namespace quib {

struct TItemInfo {
  bool IsFormat = false;
  bool IsGroup = false;
  bool Collapsed = false;  // a heading whose formats are not shown
  std::int32_t Code = 0;   // format code, or group number for a heading
};

struct TFormatListEntry {
  std::string Text;
  TItemInfo Info;
};

class TFormatList {
public:
  // Rebuilds the list: every heading, collapsed as stored (collapsed until
  // stored otherwise), followed by its formats that can run here when expanded.
  void Fill(const TSettingsStore& settings);
  // Expands a collapsed heading (its formats follow it) or collapses an
  // expanded one (its formats up to the next heading go). Other entries: nothing.
  void Toggle(std::size_t index);
  // Stores each heading's collapsed state.
  void SaveState(const TSettingsStore& settings) const;

  // The entry whose text equals the trimmed name; -1 when none is shown.
  int IndexOfText(const std::string& name) const;
  const std::vector<TFormatListEntry>& Entries() const { return Items; }

private:
  std::vector<TFormatListEntry> Items;
  std::set<int> Runnable;  // the codes of the formats that can run here, as of the last fill
};

}  // namespace quib
