// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/component/OutputDefaults.h"

#include <algorithm>
#include <set>

#include "engine/transcoder/OptionList.h"

namespace quib {
namespace {

// These are the names that may repeat in an option list, one line per stream. "vfilters" is an
// alias that the constructor folds into "vf".
bool IsPerStreamName(const std::string& name) {
  static const std::set<std::string> kNames = {"acodec", "vcodec", "scodec", "apre", "vpre",
                                               "spre",   "s",      "vfilters", "vf"};
  return kNames.contains(name);
}

std::string DefaultKey(const std::string& name) { return "def_" + name; }

}  // namespace

TOutputDefaults::TOutputDefaults(const TOutputOptions& options) {
  const std::pair<const char*, const std::string*> fields[] = {
      {"acodec", &options.AudioCodec}, {"vcodec", &options.VideoCodec}, {"scodec", &options.SubtitleCodec},
      {"apre", &options.AudioPreset},  {"vpre", &options.VideoPreset},  {"spre", &options.SubtitlePreset},
      {"s", &options.FrameSize},       {"vf", &options.VideoFilters}};
  // The record's fields are stored first as "def_" entries. An empty field adds nothing, because
  // SetValue drops empty values.
  for (const auto& [name, value] : fields) SetValue(DefaultKey(name), *value);

  std::set<std::string> seen;
  // The name is taken by value so that the alias can be rewritten. Lines with an empty value are
  // skipped entirely.
  for (auto [name, value] : SplitOptionList(options.ExtraOptions)) {
    if (!IsPerStreamName(name) || value.empty()) continue;
    if (name == "vfilters") name = "vf";
    // The first line of a name is used up by the first stream: it fills the default only when the
    // record left it empty. Later lines are queued for Take. Example: vcodec empty, lines vcodec=a
    // then vcodec=b give def_vcodec=a and a queued b; Take returns b, then a.
    if (!seen.insert(name).second)
      Entries.emplace_back(name, value);
    else if (Value(DefaultKey(name)).empty())
      SetValue(DefaultKey(name), value);
  }
}

std::string TOutputDefaults::Default(const std::string& name) const { return Value(DefaultKey(name)); }

std::string TOutputDefaults::Take(const std::string& name) {
  // Searches by bare name, so it never matches a "def_" key. Each call removes the earliest
  // remaining line, so lines are taken in order.
  const auto line = std::find_if(Entries.begin(), Entries.end(), [&](const auto& entry) { return entry.first == name; });
  if (line == Entries.end()) return Default(name);
  std::string value = line->second;
  Entries.erase(line);
  return value;
}

std::string TOutputDefaults::Value(const std::string& name) const {
  const auto entry = std::find_if(Entries.begin(), Entries.end(), [&](const auto& e) { return e.first == name; });
  return entry == Entries.end() ? std::string() : entry->second;
}

void TOutputDefaults::SetValue(const std::string& name, const std::string& value) {
  const auto entry = std::find_if(Entries.begin(), Entries.end(), [&](const auto& e) { return e.first == name; });
  // Removing the entry on an empty value keeps the rule that a missing entry and an empty value
  // mean the same thing.
  if (value.empty()) {
    if (entry != Entries.end()) Entries.erase(entry);
  } else if (entry != Entries.end()) {
    entry->second = value;
  } else {
    Entries.emplace_back(name, value);
  }
}

}  // namespace quib
