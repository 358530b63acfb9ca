// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// File-name helpers of the engine. Names are UTF-8; the delimiter is '/'.

#include <cstdint>
#include <string>

#include "engine/runtime/LibraryHandles.h"

namespace quib {

std::string IncludeTrailingPathDelimiter(const std::string& path);
// The folder part (up to and including the last '/'), and the rest.
std::string ExtractFilePath(const std::string& name);
std::string ExtractFileName(const std::string& name);
// True for an existing file that is not a folder.
bool FileExists(const std::string& name);
// -1 when the file is not found.
std::int64_t FileSizeOf(const std::string& name);
// The folder of the running program, with a trailing delimiter.
std::string ExecutableDir();

// Reads a whole file into av_malloc'd memory with a terminating zero.
// Returns 0 and sets data and size (the file size + 1), -1 when the file
// cannot be opened or read, -12 when memory runs out.
int ReadWholeFile(const std::string& name, TLibraryMemoryPtr<char>& data, std::int64_t& size);

}  // namespace quib
