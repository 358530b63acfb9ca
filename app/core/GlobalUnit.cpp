// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/GlobalUnit.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/core/ShippedData.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// An empty variable counts as unset, so callers see either null or a non-empty value.
const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// The account's entry in the user database: home folder and name.
bool AccountOf(uid_t user, std::string& home, std::string& name) {
  // The buffer has a fixed 16384 bytes; an entry that does not fit makes getpwuid_r fail, and that
  // counts as no account.
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  // On failure or no entry, false is returned and home and name are left untouched.
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
  // Null fields become empty strings.
  home = found->pw_dir ? found->pw_dir : "";
  name = found->pw_name ? found->pw_name : "";
  return true;
}

void CreateDataFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // create_directories reports no error when the folder already exists; is_directory catches a
  // path that exists as a file, which is reported as not_a_directory.
  if (error || !std::filesystem::is_directory(folder))
    throw EDataFolderError(Format("Cannot create the data folder %s: %s.", folder.c_str(),
                                  (error ? error : std::make_error_code(std::errc::not_a_directory)).message().c_str()));
}

void InstallFormatFile(const std::string& shipped, const std::string& installed) {
  // An installed file that already exists is kept as it is, whatever its contents.
  if (std::filesystem::exists(installed)) return;
  std::error_code error;
  // skip_existing covers a file that appears between the check and the copy.
  std::filesystem::copy_file(shipped, installed, std::filesystem::copy_options::skip_existing, error);
  if (error)
    throw EDataFolderError(Format("Cannot copy the format file %s to %s: %s.", shipped.c_str(), installed.c_str(),
                                  error.message().c_str()));
}

void StartSettingsFile(const TSettingsStore& settings) {
  // Only a run that finds no settings file sets the first-run volume, so this check has to come
  // before anything writes the settings file.
  if (std::filesystem::exists(settings.SettingsFile().FileName())) return;
  settings.SetVolume(kFirstRunVolume);
}

std::string PercentEncoded(const std::string& text) {
  std::string encoded;
  for (const unsigned char c : text) {
    // Unreserved characters pass through; every other byte, including each byte of a UTF-8
    // character, becomes %XX, so a space becomes %20.
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') encoded += static_cast<char>(c);
    else encoded += Format("%%%02X", c);
  }
  return encoded;
}

}  // namespace

std::string ShippedFormatFile() { return ShippedDataFolder() + kFormatFileName; }

void TGlobalObject::StartUp(const std::string& shippedFormatFile) {
  const std::string folder = DataFolder();
  // The folder must exist before the format file is copied into it.
  CreateDataFolder(folder);
  SetSettingsIniPath(folder + kSettingsFileName);
  SetFormatIniPath(folder + kFormatFileName);
  // FormatIniPath is set just above, so the copy goes to the data folder.
  InstallFormatFile(shippedFormatFile, FormatIniPath());
  StartSettingsFile(Settings());
  SetEditionTitle(kEditionTitle);
  SetVersionText(kStartupVersionText);
  SetHelpAddress(kHelpAddress);
  SetWebsiteAddress(kWebsiteAddress);
}

void TGlobalObject::SetHelpAddress(const std::string& value) {
  // Each setter ignores an empty value and keeps the one it had.
  if (!value.empty()) HelpAddressValue = value;
}
void TGlobalObject::SetSettingsIniPath(const std::string& value) {
  // A path of three characters or fewer is ignored.
  if (value.size() > 3) SettingsIniPathValue = value;
}
void TGlobalObject::SetFormatIniPath(const std::string& value) {
  if (value.size() > 3) FormatIniPathValue = value;
}
void TGlobalObject::SetEditionTitle(const std::string& value) {
  if (!value.empty()) EditionTitleValue = value;
}
void TGlobalObject::SetVersionText(const std::string& value) {
  if (!value.empty()) VersionTextValue = value;
}
void TGlobalObject::SetWebsiteAddress(const std::string& value) {
  if (!value.empty()) WebsiteAddressValue = value;
}

std::string TGlobalObject::DataFolder() {
  // QUIB_DATA_DIR comes first, then an absolute XDG_DATA_HOME, then .local/share under the profile
  // folder.
  if (const char* folder = Environment("QUIB_DATA_DIR")) return IncludeTrailingPathDelimiter(folder);
  const char* dataHome = Environment("XDG_DATA_HOME");
  // Relative paths in XDG variables are to be ignored.
  if (dataHome && *dataHome == '/') return IncludeTrailingPathDelimiter(dataHome) + "quibvidira/";
  return IncludeTrailingPathDelimiter(UserProfileFolder()) + ".local/share/quibvidira/";
}

std::string TGlobalObject::UserProfileFolder() {
  // HOME comes first; when it is unset or empty, the user database; "/" is the last resort.
  if (const char* home = Environment("HOME")) return home;
  std::string home, name;
  return AccountOf(getuid(), home, name) && !home.empty() ? home : "/";
}

bool TGlobalObject::IsDirectoryWritable(const std::string& directory) {
  if (directory.empty()) return false;
  // mkstemp replaces XXXXXX with unique characters and creates the file exclusively, so it never
  // touches an existing file.
  std::string name = IncludeTrailingPathDelimiter(directory) + "DAXXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  close(fd);
  // The folder counts as writable only if the scratch file can also be removed.
  return unlink(name.c_str()) == 0;
}

std::string TGlobalObject::GetLoginName() {
  std::string home, name;
  // Looks up the effective user id, where UserProfileFolder uses the real one; USER is the
  // fallback, and the result is empty when neither gives a name.
  if (AccountOf(geteuid(), home, name) && !name.empty()) return name;
  const char* user = Environment("USER");
  return user ? user : "";
}

std::string TGlobalObject::GetVersionText() { return VersionTextOf(QUIB_VERSION_TEXT); }

std::string TGlobalObject::RightPart(const std::string& text, int count) {
  if (count <= 0) return "";
  const auto size = static_cast<std::size_t>(count);
  // RightPart("abcdef", 2) gives "ef"; a count at least the text's length returns the whole text.
  return text.size() <= size ? text : text.substr(text.size() - size);
}

std::string VersionTextOf(const std::string& fourPartVersion) {
  long parts[4] = {0, 0, 0, 0};
  const char* at = fourPartVersion.c_str();
  for (long& part : parts) {
    char* end = nullptr;
    part = std::strtol(at, &end, 10);
    if (*end != '.') break;
    at = end + 1;
  }
  return Format(" %ld.%ld%ld%ld ", parts[0], parts[1], parts[2], parts[3]);
}

std::string ShareAddress(TShareSite site, const std::string& page) {
  static const char* const kSharePages[] = {
      "https://www.facebook.com/sharer/sharer.php?u=",
      "https://mail.google.com/mail/?view=cm&fs=1&body=",
      "https://twitter.com/intent/tweet?url=",
      "https://pinboard.in/add?url=",
      "https://digg.com/submit?url=",
      "https://mix.com/add?url=",
      "https://www.reddit.com/submit?url=",
  };
  // site is used directly as an index into the table, in its order. The page is percent-encoded so
  // that its own & and ? cannot split the share address's query.
  return kSharePages[site] + PercentEncoded(page);
}

}  // namespace quib
