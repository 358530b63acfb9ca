// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The converter's two INI files, key by key, with the default of every key
// where it is read:
// - the settings file "quibvidiraconverter.ini": the user's choices (section
//   "settings"), the collapsed groups of the format list (section
//   "lstformat") and the user's parameter values per format (sections
//   "formatInfo" + format code);
// - the format file "quibvidiraformat.ini": each format's container keyword,
//   file extension, choice lists and default choices (sections "formatInfo"
//   + format code). The application only reads it.
// Nothing is cached: every getter reads the file, every setter writes it at
// once (TIniFile). Setters raise EIniFileError when the file cannot be written.

#include <optional>
#include <string>
#include <vector>

#include "app/core/IniFile.h"

namespace quib {

inline constexpr char kSettingsFileName[] = "quibvidiraconverter.ini";
inline constexpr char kFormatFileName[] = "quibvidiraformat.ini";

inline constexpr char kDefaultFormatName[] = "Apple iPod Video MPEG-4 Movie (*.mp4)";
inline constexpr int kDefaultFormatCode = 1;

// The nine parameter choices of a format. Each has a choice list in the format
// file (key = name), a chosen index (key "i" + name) and a value (key "para" +
// name) in both files.
enum TChoiceList {
  clVideoSize,
  clVideoEncoder,
  clVideoBitRate,
  clFrameRate,
  clSampleRate,
  clAudioEncoder,
  clChannel,
  clAudioBitRate,
  clVolume,
};
inline constexpr int kChoiceListCount = 9;

const char* ChoiceListName(TChoiceList list);  // "VideoSize", ...

// The optional H.264 encoder settings of a format.
enum TX264Setting { xsBitExact, xsMaxBitrate, xsBufferSize, xsLevel, xsQscale, xsGop, xsCoder };
inline constexpr int kX264SettingCount = 7;

const char* X264SettingKey(TX264Setting setting);  // "paraBitExact", ...

// "formatInfo" followed by the code in decimal.
std::string FormatSection(int code);

// The entries of a comma-separated choice list; none for "null".
std::vector<std::string> ChoiceEntries(const std::string& listText);

class TSettingsStore {
public:
  TSettingsStore(std::string settingsIniPath, std::string formatIniPath)
      : Settings(std::move(settingsIniPath)), Formats(std::move(formatIniPath)) {}

  const TIniFile& SettingsFile() const { return Settings; }
  const TIniFile& FormatFile() const { return Formats; }

  // Section "settings".
  std::string OutputDir() const;  // folder for converted files
  void SetOutputDir(const std::string& folder) const;
  std::string SnapOutputDir() const;  // folder for snapshots
  void SetSnapOutputDir(const std::string& folder) const;
  int Volume() const;  // preview volume 0..128: absent 0, outside 0..128 64
  void SetVolume(int volume) const;
  int Mute() const;  // 1 muted, 0 sound on; other values as stored
  void SetMute(bool muted) const;
  int Priority() const;  // 0 idle, 1 normal, 2 lower, 3 lowest; other values as stored
  void SetPriority(int priority) const;
  int Threads() const;  // codec threads of a conversion: 0 automatic (also for a negative value)
  void SetThreads(int count) const;
  bool SnapFullSize() const;
  void SetSnapFullSize(bool on) const;
  bool SnapSmallSize() const;
  void SetSnapSmallSize(bool on) const;
  bool SnapBmp() const;
  void SetSnapBmp(bool on) const;
  bool SnapJpg() const;
  void SetSnapJpg(bool on) const;
  int JpgCompression() const;  // JPEG quality
  void SetJpgCompression(int quality) const;  // only a value above 0 is stored
  std::string FormatName() const;  // the selected format's display name
  std::string DialogFormatName() const;  // the same key with the settings dialog's default
  void SetFormatName(const std::string& name) const;
  int FormatCode() const;  // the selected format's code
  void SetFormatCode(int code) const;

  // Section "lstformat": a group of the format list is collapsed until saved otherwise.
  bool GroupCollapsed(int group) const;
  void SetGroupCollapsed(int group, bool collapsed) const;

  // The user's values for a format: the settings file's section "formatInfo" + code.
  void SetDescription(int code, const std::string& name) const;
  int ChoiceIndex(int code, TChoiceList list, int absent) const;  // -1: a value of the user's own
  void SetChoiceIndex(int code, TChoiceList list, int index) const;
  void SetChoiceValue(int code, TChoiceList list, const std::string& value) const;
  // The user's value of a list, as stored; none when the key is absent.
  std::optional<std::string> ChoiceValue(int code, TChoiceList list) const;
  std::optional<std::string> ZoomMode(int code) const;  // "full", "lbox", "pan" or "center"
  void SetZoom(int code, const std::string& zoom) const;
  void SetX264Value(int code, TX264Setting setting, const std::string& value) const;

  // The format file's section "formatInfo" + code.
  std::string FileExt(int code) const;  // without the dot
  std::string FormatKeyword(int code) const;
  std::string ChoiceListText(int code, TChoiceList list) const;  // comma-separated; "null": none
  int DefaultChoiceIndex(int code, TChoiceList list) const;
  // The format's own value of a list ("para" + name), used when "as source" is out of range.
  std::string FormatDefaultValue(int code, TChoiceList list, const std::string& fallback) const;
  std::string X264Value(int code, TX264Setting setting) const;  // empty when absent

private:
  TIniFile Settings;
  TIniFile Formats;
};

}  // namespace quib
