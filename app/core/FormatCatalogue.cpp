// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/FormatCatalogue.h"

namespace quib {

const std::vector<TCatalogueGroup>& CatalogueGroups() {
  // Built once, on the first call, and shared by reference. Group numbers are the hundreds of
  // every format code, so moving a name within its group changes its code and the INI section it
  // points at.
  static const std::vector<TCatalogueGroup> kGroups = {
      {0, "Flash Format", {"Flash SWF Format (*.swf)"}},
      {1,
       "General Video formates",
       {"MPEG-1 Video (*.mpg)", "MPEG-2 Video (*.mpg)", "MPEG-4 Video (*.mp4)", "H.264/MPEG-4 AVC Video (*.mp4)",
        "AVI Video (*.avi)", "WMV Video (*.wmv)", "Divx Video (*.avi)", "Xvid Video (*.avi)",
        "DV - NTSC -Digital Video Format (*.dv)", "DV - PAL -Digital Video Format (*.dv)"}},
      {2,
       "General Audio formates",
       {"MP3 MPEG Layer-3 Audio (*.mp3)", "AAC Advenced Audio Codec (*.aac)", "M4A MPEG-4 Audio (*.m4a)",
        "WMA - Windows Meida Audio (*.wma)", "WAV - Waveform Audio (*.wav)", "OGG Vorbis Audio Codec (*.ogg)",
        "AC-3 Audio Codec (*.ac3)"}},
      {3,
       "Modern formats",
       {"MP4 H.265/HEVC Video (*.mp4)", "WebM VP9 Video (*.webm)", "MKV H.264 Video (*.mkv)",
        "MP4 AV1 Video (*.mp4)", "Opus Audio (*.opus)", "FLAC Lossless Audio (*.flac)"}},
  };
  return kGroups;
}

// Group 3, position 2 gives 302, "MKV H.264 Video (*.mkv)". A position above 99 would run into the
// next group's codes.
int FormatCodeOf(int group, int position) { return group * 100 + position; }

std::string CatalogueFormatName(int code) {
  // Code 305 splits into group 3 and position 5. A negative code is turned away by the check
  // below, since % and / would give it negative parts.
  const int position = code % 100;
  for (const TCatalogueGroup& group : CatalogueGroups())
    if (code >= 0 && group.Number == code / 100 && position < static_cast<int>(group.Names.size()))
      return group.Names[position];
  // Empty for any code with no format; 110 is one, since group 1 has ten names, positions 0 to 9.
  return "";
}

std::optional<int> CatalogueFormatCode(const std::string& name) {
  for (const TCatalogueGroup& group : CatalogueGroups())
    for (std::size_t position = 0; position < group.Names.size(); ++position)
      if (group.Names[position] == name) return FormatCodeOf(group.Number, static_cast<int>(position));
  return std::nullopt;
}

std::vector<int> CatalogueFormatCodes() {
  std::vector<int> codes;
  for (const TCatalogueGroup& group : CatalogueGroups())
    for (std::size_t position = 0; position < group.Names.size(); ++position)
      codes.push_back(FormatCodeOf(group.Number, static_cast<int>(position)));
  return codes;
}

}  // namespace quib
