// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Which files the Add command offers and takes: the extensions the bound
// libraries can demux, and the media files inside dropped folders.

#include <string>
#include <vector>

namespace quib {

// Lower-case extensions without the dot, sorted, each once. The format
// library must be bound; empty otherwise.
std::vector<std::string> DemuxableExtensions();

// The Add dialog's filters: "Media files (*.ext ...)", "AVI files (*.avi)"
// and "All files (*)".
std::vector<std::string> AddDialogFilters(const std::vector<std::string>& extensions);

// True when the file's extension, compared without case, is one of them.
bool HasMediaExtension(const std::string& file, const std::vector<std::string>& extensions);

// The paths, made absolute, with every folder replaced by the media files
// inside it and its subfolders, in name order.
std::vector<std::string> ExpandFolders(const std::vector<std::string>& paths,
                                       const std::vector<std::string>& extensions);

}  // namespace quib
