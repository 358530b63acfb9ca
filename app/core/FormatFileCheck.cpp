// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/FormatFileCheck.h"

#include <filesystem>
#include <fstream>

#include "app/core/FormatCatalogue.h"
#include "app/core/GlobalUnit.h"
#include "app/core/IniFile.h"
#include "app/core/SettingsStore.h"

namespace quib {
namespace {

std::vector<int> CheckedCodes() {
  // The default format is checked first, so its problem is the one reported when several formats
  // lack something.
  std::vector<int> codes = CatalogueFormatCodes();
  codes.insert(codes.begin(), kDefaultFormatCode);
  return codes;
}

std::string MissingKey(const TIniFile& ini, int code) {
  const std::string section = FormatSection(code);
  // Only "Format" and "FileExt" are required; a section that has both passes this check.
  if (!ini.SectionExists(section)) return "it has no section [" + section + "]";
  for (const char* key : {"Format", "FileExt"})
    if (ini.ReadString(section, key, "").empty()) return "its section [" + section + "] has no " + key;
  return {};
}

void PutShippedCopy(const std::string& installed, const std::string& shipped, const std::string& aside,
                    const std::string& problem) {
  // Every failure raises one EDataFolderError that carries both the installed file's problem and
  // the reason it could not be replaced.
  const auto refuse = [&](const std::string& why) {
    throw EDataFolderError("The format file " + installed + " cannot be used (" + problem + "), and " + why +
                           ". The converter cannot run without it.");
  };
  // The shipped copy goes through the same check first, so a bad copy never takes the installed
  // file's place.
  if (const std::string shippedProblem = FormatFileProblem(shipped); !shippedProblem.empty())
    refuse("the copy shipped with the program, " + shipped + ", cannot replace it: " + shippedProblem);
  std::error_code error;
  // The installed file is moved aside, not deleted. When it does not exist, nothing is renamed and
  // the copy goes ahead; a failed rename skips the copy.
  if (std::filesystem::exists(installed, error)) std::filesystem::rename(installed, aside, error);
  // copy_file without options fails when the target exists; after the rename it no longer does.
  if (!error) std::filesystem::copy_file(shipped, installed, error);
  if (error) refuse("it cannot be replaced by " + shipped + ": " + error.message());
}

}  // namespace

std::string FormatFileProblem(const std::string& file) {
  // An unreadable file is reported as such, not as a missing section.
  if (!std::ifstream(file).is_open()) return "it cannot be read";
  const TIniFile ini(file);
  for (const int code : CheckedCodes())
    if (const std::string missing = MissingKey(ini, code); !missing.empty()) return missing;
  return {};
}

std::string RepairFormatFile(const std::string& installed, const std::string& shipped) {
  const std::string problem = FormatFileProblem(installed);
  if (problem.empty()) return {};
  // A ".damaged" file left by an earlier repair is replaced by the rename.
  const std::string aside = installed + ".damaged";
  PutShippedCopy(installed, shipped, aside, problem);
  return "The format file " + installed + " was damaged (" + problem +
         "); it was replaced by the copy shipped with the program, and the damaged file was kept as " + aside + ".";
}

}  // namespace quib
