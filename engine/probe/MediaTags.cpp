// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/probe/MediaTags.h"

#include <strings.h>

#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// TagBlock skips this key in any letter case, since the stream line already shows the language.
const char kLanguage[] = "language";

// Every tag in stored order, or null after the last.
const AVDictionaryEntry* NextTag(const AVDictionary* tags, const AVDictionaryEntry* previous) {
  // An empty key with AV_DICT_IGNORE_SUFFIX matches every key, so passing the previous entry walks
  // the whole dictionary.
  return ff::av_dict_get(tags, "", previous, AV_DICT_IGNORE_SUFFIX);
}

}  // namespace

std::string TagValue(const AVDictionary* tags, const char* key) {
  // Without AV_DICT_MATCH_CASE the key matches regardless of letter case, and the first match
  // wins.
  const AVDictionaryEntry* entry = ff::av_dict_get(tags, key, nullptr, 0);
  return entry ? entry->value : "";
}

std::int64_t CreationTime(const AVDictionary* tags) {
  const AVDictionaryEntry* entry = ff::av_dict_get(tags, "creation_time", nullptr, 0);
  std::int64_t microseconds = 0;
  // av_parse_time with duration 0 reads a date into microseconds since 1970. Division truncates to
  // whole seconds. A missing or unparsable tag gives 0.
  if (!entry || ff::av_parse_time(&microseconds, entry->value, 0) < 0) return 0;
  return microseconds / 1000000;
}

std::string DisplayedTagKey(const std::string& key) {
  static const struct {
    const char* Key;
    const char* Shown;
  } kId3v2Names[] = {
      {"TALB", "album"},      {"TAL", "album"},      {"TCOM", "composer"},  {"TCON", "genre"},
      {"TCO", "genre"},       {"TCOP", "copyright"}, {"TDRL", "date"},      {"TENC", "encoder"},
      {"TEN", "encoder"},     {"TIT2", "title"},     {"TT2", "title"},      {"TLAN", "language"},
      {"TPE1", "artist"},     {"TP1", "artist"},     {"TPOS", "disc"},      {"TPUB", "publisher"},
      {"TRCK", "track"},      {"TRK", "track"},      {"TSOA", "albumsort"}, {"TSOP", "authorsort"},
      {"TSOT", "titlesort"},  {"TYER", "year"},
  };
  // Exact, case-sensitive comparison of the key. Any key not in the table is returned unchanged.
  for (const auto& name : kId3v2Names)
    if (key == name.Key) return name.Shown;
  return key;
}

std::string TagBlock(const AVDictionary* tags, const std::string& indent) {
  std::string lines;
  for (const AVDictionaryEntry* tag = NextTag(tags, nullptr); tag; tag = NextTag(tags, tag))
    if (strcasecmp(tag->key, kLanguage) != 0)
      lines += Format("%s  %-16s: %s\r\n", indent.c_str(), DisplayedTagKey(tag->key).c_str(), tag->value);
  // The header is added only when at least one line was written.
  return lines.empty() ? lines : indent + "Metadata:\r\n" + lines;
}

}  // namespace quib
