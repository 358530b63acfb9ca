// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/FormatList.h"

#include "app/core/FormatAvailability.h"
#include "app/core/FormatCatalogue.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Null when no group has that number, for instance a heading code that no longer matches the
// catalogue.
const TCatalogueGroup* GroupNumbered(int number) {
  for (const TCatalogueGroup& group : CatalogueGroups())
    if (group.Number == number) return &group;
  return nullptr;
}

std::vector<TFormatListEntry> FormatEntries(const TCatalogueGroup& group, const std::set<int>& runnable) {
  std::vector<TFormatListEntry> entries;
  for (std::size_t position = 0; position < group.Names.size(); ++position) {
    const int code = FormatCodeOf(group.Number, static_cast<int>(position));
    // Formats that cannot run are left out, so a heading can have nothing under it.
    if (runnable.count(code) == 0) continue;
    // A format entry is never collapsed and carries its format code; a heading carries its group
    // number instead.
    entries.push_back({group.Names[position], {true, false, false, code}});
  }
  return entries;
}

}  // namespace

void TFormatList::Fill(const TSettingsStore& settings) {
  Items.clear();
  Runnable.clear();
  for (const int code : CatalogueFormatCodes())
    if (FormatRunsHere(ReadFormatChoices(settings, code))) Runnable.insert(code);
  for (const TCatalogueGroup& group : CatalogueGroups()) {
    // Read group by group; SaveState is the only place that writes this state.
    const bool collapsed = settings.GroupCollapsed(group.Number);
    Items.push_back({group.Heading, {false, true, collapsed, group.Number}});
    if (!collapsed) {
      const auto formats = FormatEntries(group, Runnable);
      Items.insert(Items.end(), formats.begin(), formats.end());
    }
  }
}

void TFormatList::Toggle(std::size_t index) {
  // Indexes past the end and format entries are ignored.
  if (index >= Items.size() || !Items[index].Info.IsGroup) return;
  TItemInfo& heading = Items[index].Info;
  const auto first = Items.begin() + static_cast<std::ptrdiff_t>(index) + 1;
  if (heading.Collapsed) {
    // The heading's flag is set before the insert, because inserting can move the vector's
    // elements and leave the heading reference dangling.
    heading.Collapsed = false;
    if (const TCatalogueGroup* group = GroupNumbered(heading.Code)) {
      const auto formats = FormatEntries(*group, Runnable);
      Items.insert(first, formats.begin(), formats.end());
    }
  } else {
    heading.Collapsed = true;
    auto last = first;
    while (last != Items.end() && !last->Info.IsGroup) ++last;
    Items.erase(first, last);
  }
}

void TFormatList::SaveState(const TSettingsStore& settings) const {
  for (const TFormatListEntry& entry : Items)
    if (entry.Info.IsGroup) settings.SetGroupCollapsed(entry.Info.Code, entry.Info.Collapsed);
}

int TFormatList::IndexOfText(const std::string& name) const {
  const std::string wanted = Trim(name);
  // Heading texts are compared too, so a heading's text also matches; the first match is returned.
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Text == wanted) return static_cast<int>(i);
  return -1;
}

}  // namespace quib
