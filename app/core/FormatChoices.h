// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One format's choices, read at once from both INI files: the format file's
// definition (container keyword, extension, choice lists, default choices and
// fallback values) and the user's values from the settings file. The option
// builder works from this record; the settings dialog shows it; quib-convert
// changes it for one run. It is read again for every build, so what another
// window wrote is seen by the next one. The settings dialog's OK writes the
// record back, key by key.

#include <array>
#include <string>

#include "app/core/SettingsStore.h"

namespace quib {

template <class T>
using TPerChoice = std::array<T, kChoiceListCount>;

struct TFormatChoices {
  int Code = 0;
  // The format file's section.
  std::string Keyword;                 // "Format"
  std::string FileExt;                 // without the dot
  TPerChoice<std::string> Lists;       // comma-separated display names; "null": none
  TPerChoice<int> DefaultIndexes{};    // the format's default entry of each list
  // Used when "as source" is outside a list's range (video bit rate, sample
  // rate, audio bit rate); empty for the other lists.
  TPerChoice<std::string> FallbackValues;
  // The values the conversion uses: the user's; for a key the user never
  // stored, the stored form of the format's default entry.
  TPerChoice<std::string> Values;
  std::string Zoom;                    // "full", "lbox", "pan" or "center"
  // What the settings dialog shows and its OK stores: the chosen entry of each
  // list (-1: a value of the user's own), the text shown (the entry's, or the
  // user's own value) and the zoom.
  TPerChoice<int> Indexes{};
  TPerChoice<std::string> ShownValues;
  std::string ShownZoom;

  // No video encoder: the format converts sound only.
  bool AudioOnly() const;
};

TFormatChoices ReadFormatChoices(const TSettingsStore& settings, int code);

// Stores what the dialog shows in the format's section of the settings file:
// the indexes and texts, the stored forms of the chosen entries, the zoom
// (when it is one of the dialog's), the format file's H.264 settings for the
// H.264 encoder; then the format's name and code as the selected format.
// Raises std::invalid_argument when an H.264 setting of the format file is
// not a number; the keys after it are not written then.
void WriteFormatChoices(const TSettingsStore& settings, const TFormatChoices& choices, const std::string& name);

// The dialog's zoom entry of a stored zoom: 0 for "full", 1 "lbox", 2 "pan", -1 other.
int ZoomEntryOf(const std::string& zoom);
// The stored zoom of a dialog entry; empty for none.
std::string ZoomOfEntry(int entry);

}  // namespace quib
