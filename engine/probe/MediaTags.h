// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Reading the tags (metadata) of files, programs and streams.

#include <cstdint>
#include <string>

struct AVDictionary;

namespace quib {

// The value of a tag, empty when absent.
std::string TagValue(const AVDictionary* tags, const char* key);

// The seconds since 1970 of the "creation_time" tag, 0 when absent or unreadable.
std::int64_t CreationTime(const AVDictionary* tags);

// The name shown for a tag key: ID3v2 frame ids by their meaning, other keys as they are.
std::string DisplayedTagKey(const std::string& key);

// "Metadata:" and a line per tag (the language excepted), each indented and
// ended by CR LF; empty when there is no tag other than the language.
std::string TagBlock(const AVDictionary* tags, const std::string& indent);

}  // namespace quib
