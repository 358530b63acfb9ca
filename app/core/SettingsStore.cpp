// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/SettingsStore.h"

#include "app/core/ChoiceValues.h"
#include "app/core/VideoFolders.h"

#include <algorithm>
#include <string>

namespace quib {
namespace {

// Section of the settings file that holds the user's general choices.
constexpr char kSettings[] = "settings";
// Section of the settings file whose keys are format-list group numbers as decimal text, such as
// "3", each holding whether that group is collapsed.
constexpr char kGroups[] = "lstformat";

// "i" + list name, such as "iVideoSize"; both files use this key for a chosen index.
std::string IndexKey(TChoiceList list) { return std::string("i") + ChoiceListName(list); }
// "para" + list name, such as "paraVideoSize"; both files use this key for a list's value.
std::string ValueKey(TChoiceList list) { return std::string("para") + ChoiceListName(list); }

// The snapshot switches are on only when they read 1.
bool ReadSwitch(const TIniFile& file, const char* key) { return file.ReadInteger(kSettings, key, 1) == 1; }

// Tells an absent key apart from one stored empty, which ReadString with an empty default could
// not: only a missing key gives nullopt.
std::optional<std::string> OptionalValue(const TIniFile& file, const std::string& section, const std::string& key) {
  if (!file.ValueExists(section, key)) return std::nullopt;
  return file.ReadString(section, key, "");
}

}  // namespace

// Indexed by TChoiceList, so the names must stay in the enum's order and list must be one of the
// nine enumerators.
const char* ChoiceListName(TChoiceList list) {
  static const char* const kNames[kChoiceListCount] = {
      "VideoSize",    "VideoEncoder", "VideoBitRate", "FrameRate", "SampleRate",
      "AudioEncoder", "Channel",      "AudioBitRate", "Volume",
  };
  return kNames[list];
}

// Indexed by TX264Setting in enum order, so setting must be one of the seven enumerators.
const char* X264SettingKey(TX264Setting setting) {
  static const char* const kKeys[kX264SettingCount] = {
      "paraBitExact", "paraMaxBitrate", "paraBufferSize", "paraLevel", "paraQscale", "paraGop", "paraCoder",
  };
  return kKeys[setting];
}

// Code 12 gives "formatInfo12"; the settings file and the format file use the same section name
// for one format.
std::string FormatSection(int code) { return "formatInfo" + std::to_string(code); }

// Splits at every comma and keeps empty entries: "a,,b" gives "a", "" and "b", and "a," gives "a"
// and "". An empty text gives none. Only a whole text of "null" gives none; "null" inside a longer
// list stays an entry.
std::vector<std::string> ChoiceEntries(const std::string& listText) {
  std::vector<std::string> entries;
  if (listText == "null") return entries;
  std::size_t start = 0;
  for (std::size_t comma; (comma = listText.find(',', start)) != std::string::npos; start = comma + 1)
    entries.push_back(listText.substr(start, comma - start));
  if (!listText.empty()) entries.push_back(listText.substr(start));
  return entries;
}

// Both output folders fall back to the default video folder while their key is unset.
std::string TSettingsStore::OutputDir() const { return Settings.ReadString(kSettings, "OutPutDir", DefaultVideoFolder()); }
void TSettingsStore::SetOutputDir(const std::string& folder) const {
  Settings.WriteString(kSettings, "OutPutDir", folder);
}

std::string TSettingsStore::SnapOutputDir() const {
  return Settings.ReadString(kSettings, "SnapOutPutDir", DefaultVideoFolder());
}
void TSettingsStore::SetSnapOutputDir(const std::string& folder) const {
  Settings.WriteString(kSettings, "SnapOutPutDir", folder);
}

int TSettingsStore::Volume() const {
  const int volume = Settings.ReadInteger(kSettings, "volume", 0);
  // An absent key reads as 0, which is in range and so kept; a stored value below 0 or above 128
  // reads as 64.
  return volume >= 0 && volume <= 128 ? volume : 64;
}
void TSettingsStore::SetVolume(int volume) const { Settings.WriteInteger(kSettings, "volume", volume); }

int TSettingsStore::Mute() const { return Settings.ReadInteger(kSettings, "mute", 0); }
void TSettingsStore::SetMute(bool muted) const { Settings.WriteBool(kSettings, "mute", muted); }

int TSettingsStore::Priority() const { return Settings.ReadInteger(kSettings, "priority", 1); }
void TSettingsStore::SetPriority(int priority) const { Settings.WriteInteger(kSettings, "priority", priority); }
// A negative stored count is clamped to 0.
int TSettingsStore::Threads() const { return std::max(Settings.ReadInteger(kSettings, "threads", 0), 0); }
void TSettingsStore::SetThreads(int count) const { Settings.WriteInteger(kSettings, "threads", count); }

// The four snapshot switches default to on through ReadSwitch; any stored value other than 1 reads
// as off.
bool TSettingsStore::SnapFullSize() const { return ReadSwitch(Settings, "snapFullSize"); }
void TSettingsStore::SetSnapFullSize(bool on) const { Settings.WriteBool(kSettings, "snapFullSize", on); }
bool TSettingsStore::SnapSmallSize() const { return ReadSwitch(Settings, "snapSmallSize"); }
void TSettingsStore::SetSnapSmallSize(bool on) const { Settings.WriteBool(kSettings, "snapSmallSize", on); }
bool TSettingsStore::SnapBmp() const { return ReadSwitch(Settings, "snapBmp"); }
void TSettingsStore::SetSnapBmp(bool on) const { Settings.WriteBool(kSettings, "snapBmp", on); }
bool TSettingsStore::SnapJpg() const { return ReadSwitch(Settings, "snapJpg"); }
void TSettingsStore::SetSnapJpg(bool on) const { Settings.WriteBool(kSettings, "snapJpg", on); }

// The default quality of 30 is the same as the Quality default of TSnapshotOptions.
int TSettingsStore::JpgCompression() const { return Settings.ReadInteger(kSettings, "jpgCmp", 30); }
void TSettingsStore::SetJpgCompression(int quality) const {
  // A zero or negative quality is dropped without notice, and the stored value is left as it was.
  if (quality > 0) Settings.WriteInteger(kSettings, "jpgCmp", quality);
}

std::string TSettingsStore::FormatName() const {
  return Settings.ReadString(kSettings, "FormatName", kDefaultFormatName);
}
// This reads the same key as FormatName but has a different default, so while the key is absent
// the two return different names.
std::string TSettingsStore::DialogFormatName() const {
  return Settings.ReadString(kSettings, "FormatName", "iPod Video MPEG-4");
}
void TSettingsStore::SetFormatName(const std::string& name) const {
  Settings.WriteString(kSettings, "FormatName", name);
}

int TSettingsStore::FormatCode() const { return Settings.ReadInteger(kSettings, "FormatCode", kDefaultFormatCode); }
void TSettingsStore::SetFormatCode(int code) const { Settings.WriteInteger(kSettings, "FormatCode", code); }

bool TSettingsStore::GroupCollapsed(int group) const {
  return Settings.ReadBool(kGroups, std::to_string(group), true);
}
void TSettingsStore::SetGroupCollapsed(int group, bool collapsed) const {
  Settings.WriteBool(kGroups, std::to_string(group), collapsed);
}

void TSettingsStore::SetDescription(int code, const std::string& name) const {
  Settings.WriteString(FormatSection(code), "Description", name);
}

// absent is returned when the settings file has no saved index for this format and list, so the
// caller decides what an unsaved index reads as.
int TSettingsStore::ChoiceIndex(int code, TChoiceList list, int absent) const {
  return Settings.ReadInteger(FormatSection(code), IndexKey(list), absent);
}
void TSettingsStore::SetChoiceIndex(int code, TChoiceList list, int index) const {
  Settings.WriteInteger(FormatSection(code), IndexKey(list), index);
}
void TSettingsStore::SetChoiceValue(int code, TChoiceList list, const std::string& value) const {
  Settings.WriteString(FormatSection(code), ValueKey(list), value);
}

std::optional<std::string> TSettingsStore::ChoiceValue(int code, TChoiceList list) const {
  return OptionalValue(Settings, FormatSection(code), ValueKey(list));
}
// Absent and empty are kept apart here in the same way as in ChoiceValue.
std::optional<std::string> TSettingsStore::ZoomMode(int code) const {
  return OptionalValue(Settings, FormatSection(code), "paraZoom");
}
void TSettingsStore::SetZoom(int code, const std::string& zoom) const {
  Settings.WriteString(FormatSection(code), "paraZoom", zoom);
}
void TSettingsStore::SetX264Value(int code, TX264Setting setting, const std::string& value) const {
  Settings.WriteString(FormatSection(code), X264SettingKey(setting), value);
}

// Every getter from here on reads the format file, never the settings file. A missing key falls
// back to "mp4" for the extension, to "null" for the keyword and the lists (ChoiceEntries turns
// "null" into no entries) and to 0 for a default index.
std::string TSettingsStore::FileExt(int code) const { return Formats.ReadString(FormatSection(code), "FileExt", "mp4"); }
std::string TSettingsStore::FormatKeyword(int code) const {
  return Formats.ReadString(FormatSection(code), "Format", "null");
}
std::string TSettingsStore::ChoiceListText(int code, TChoiceList list) const {
  return Formats.ReadString(FormatSection(code), ChoiceListName(list), "null");
}
// This is the same "i" + name key as ChoiceIndex, read from the format file instead of the
// settings file.
int TSettingsStore::DefaultChoiceIndex(int code, TChoiceList list) const {
  return Formats.ReadInteger(FormatSection(code), IndexKey(list), 0);
}
std::string TSettingsStore::FormatDefaultValue(int code, TChoiceList list, const std::string& fallback) const {
  return Formats.ReadString(FormatSection(code), ValueKey(list), fallback);
}
std::string TSettingsStore::X264Value(int code, TX264Setting setting) const {
  return Formats.ReadString(FormatSection(code), X264SettingKey(setting), "");
}

}  // namespace quib
