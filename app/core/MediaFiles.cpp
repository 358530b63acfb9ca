// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/MediaFiles.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/core/SettingsStore.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/LocalFiles.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Demuxers that find their input by its content and name no extensions.
const std::pair<const char*, const char*> kContentDemuxers[] = {
    {"mpeg", "mpg,mpeg,vob,m2v"},
    {"mpegts", "ts,m2ts,mts"},
    {"asf", "wmv,wma,asf"},
    {"flv", "flv"},
    {"wav", "wav"},
    {"aiff", "aif,aiff,aifc"},
};

// A null list adds nothing; each entry is trimmed and lower-cased, empty ones are skipped, and the
// set keeps one copy of each.
void AddExtensions(std::set<std::string>& into, const char* list) {
  if (!list) return;
  for (const std::string& piece : ChoiceEntries(list))
    if (!Trim(piece).empty()) into.insert(Lower(Trim(piece)));
}

}  // namespace

std::vector<std::string> DemuxableExtensions() {
  // Without the format library bound there is nothing to iterate, so the result is empty.
  if (!FFLoader().IsLoaded(liFormat)) return {};
  std::set<std::string> extensions;
  void* cursor = nullptr;
  while (const AVInputFormat* demuxer = ff::av_demuxer_iterate(&cursor)) {
    AddExtensions(extensions, demuxer->extensions);
    // Demuxers named in kContentDemuxers get these extensions added to whatever they list
    // themselves.
    for (const auto& [name, list] : kContentDemuxers)
      if (std::string(demuxer->name) == name) AddExtensions(extensions, list);
  }
  // The set is already sorted and free of duplicates, which the binary_search in HasMediaExtension
  // relies on.
  return {extensions.begin(), extensions.end()};
}

std::vector<std::string> AddDialogFilters(const std::vector<std::string>& extensions) {
  std::string patterns;
  // Only the first pattern has no leading blank: {"avi", "mkv"} gives "*.avi *.mkv".
  for (const std::string& extension : extensions) patterns += (patterns.empty() ? "*." : " *.") + extension;
  std::vector<std::string> filters;
  if (!patterns.empty()) filters.push_back("Media files (" + patterns + ")");
  filters.push_back("AVI files (*.avi)");
  filters.push_back("All files (*)");
  return filters;
}

bool HasMediaExtension(const std::string& file, const std::vector<std::string>& extensions) {
  // extension() keeps the dot and only the last part: "clip.TAR.MP4" gives ".MP4", compared as
  // "mp4"; a name with no extension, or one such as ".mp4" that is only a leading dot, returns
  // false.
  std::string extension = std::filesystem::path(file).extension().string();
  if (extension.empty()) return false;
  extension = Lower(extension.substr(1));
  return std::binary_search(extensions.begin(), extensions.end(), extension);
}

std::vector<std::string> ExpandFolders(const std::vector<std::string>& paths,
                                       const std::vector<std::string>& extensions) {
  std::vector<std::string> files;
  for (const std::string& given : paths) {
    const std::string path = AbsoluteFileName(given);
    std::error_code error;
    // A path that is not a folder, including one that does not exist or cannot be checked, is kept
    // as given, whatever its extension; only the contents of folders are filtered.
    if (!std::filesystem::is_directory(path, error)) {
      files.push_back(path);
      continue;
    }
    std::vector<std::string> inside;
    // Subfolders that cannot be opened are skipped; any other error ends the walk, keeping the
    // files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      if (it->is_regular_file(error) && HasMediaExtension(it->path().string(), extensions))
        inside.push_back(it->path().string());
    // Each folder's files are sorted by path, while the given paths keep their own order.
    std::sort(inside.begin(), inside.end());
    files.insert(files.end(), inside.begin(), inside.end());
  }
  return files;
}

}  // namespace quib
