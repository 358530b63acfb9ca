// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The application's global object: where the two INI files live, which
// edition runs, and the few facts of the system the windows ask for. One
// instance, made by the main window when it is created; main thread only.

#include <stdexcept>
#include <string>

#include "app/core/SettingsStore.h"

namespace quib {

inline constexpr char kApplicationTitle[] = "Quib Video Converter";
inline constexpr char kEditionTitle[] = "Quib RAV uv AZU Zavaviduv";
inline constexpr char kStartupVersionText[] = " ver 1.50 ";
inline constexpr char kWebsiteAddress[] = "https://www.quibvidira.com/";
inline constexpr char kHelpAddress[] = "https://www.quibvidira.com/help/";
inline constexpr char kSupportAddress[] = "https://www.quibvidira.com/support/";
// The preview volume of a first run: a settings file without the key reads
// as silence, so a new one starts with this.
inline constexpr int kFirstRunVolume = 64;

// The data folder or the format file in it could not be set up.
class EDataFolderError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The format file installed with the program, beside its executable.
std::string ShippedFormatFile();

class TGlobalObject {
public:
  // Sets the INI paths in the data folder, creating the folder and copying the
  // shipped format file into it when either is missing (an existing format
  // file is never replaced), starts a settings file that does not exist yet
  // with the preview volume kFirstRunVolume, and sets the titles and web
  // addresses. Raises EDataFolderError with the reason when the folder or the
  // copy fails, EIniFileError when the new settings file cannot be written.
  void StartUp(const std::string& shippedFormatFile = ShippedFormatFile());

  // The two files, key by key.
  TSettingsStore Settings() const { return TSettingsStore(SettingsIniPathValue, FormatIniPathValue); }

  // The fields. The INI path setters ignore values of 3 characters or fewer,
  // the others ignore empty values.
  const std::string& HelpAddress() const { return HelpAddressValue; }
  void SetHelpAddress(const std::string& value);
  const std::string& SettingsIniPath() const { return SettingsIniPathValue; }
  void SetSettingsIniPath(const std::string& value);
  const std::string& FormatIniPath() const { return FormatIniPathValue; }
  void SetFormatIniPath(const std::string& value);
  const std::string& EditionTitle() const { return EditionTitleValue; }
  void SetEditionTitle(const std::string& value);
  const std::string& VersionText() const { return VersionTextValue; }
  void SetVersionText(const std::string& value);
  const std::string& WebsiteAddress() const { return WebsiteAddressValue; }
  void SetWebsiteAddress(const std::string& value);

  // The machine-wide data folder of the INI files, with a trailing '/': the
  // environment variable QUIB_DATA_DIR when set, else $XDG_DATA_HOME/quibvidira,
  // else ~/.local/share/quibvidira.
  static std::string DataFolder();
  // The user's own folder: $HOME, else the home folder of the user's account.
  static std::string UserProfileFolder();
  // True only when a new file (prefix "DA") can be created in the folder and removed again.
  static bool IsDirectoryWritable(const std::string& directory);
  // The name of the user the program runs as.
  static std::string GetLoginName();
  // The program's own four-part version as the title shows it (VersionTextOf).
  static std::string GetVersionText();
  // The last count characters of the text (all of it when shorter).
  static std::string RightPart(const std::string& text, int count);

private:
  std::string HelpAddressValue;
  std::string SettingsIniPathValue;
  std::string FormatIniPathValue;
  std::string EditionTitleValue;
  std::string VersionTextValue;
  std::string WebsiteAddressValue;
};

// A blank, major, ".", minor, build and revision written one after the other,
// a blank: "4.8.0.16" gives " 4.8016 ". Missing parts count as 0.
std::string VersionTextOf(const std::string& fourPartVersion);

// The sites of the main window's share buttons, by their hints.
enum TShareSite { ssFacebook, ssGoogle, ssTwitter, ssDelicious, ssDigg, ssStumbleupon, ssReddit };

// The address that shares the page on the site.
std::string ShareAddress(TShareSite site, const std::string& page);

}  // namespace quib
