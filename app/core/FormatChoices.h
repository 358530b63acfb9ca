#pragma once
// One format's choices, read at once from both INI files: the format file's
// definition (container keyword, extension, choice lists, default choices and
// fallback values) and the user's values from the settings file. The option
// builder works from this record; the settings dialog shows it; quib-convert
// changes it for one run. It is read again for every build, so what another
// window wrote is seen by the next one.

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
  // What the settings dialog shows: the user's chosen entries (-1: a value of
  // their own, then in ShownValues) and zoom.
  TPerChoice<int> Indexes{};
  TPerChoice<std::string> ShownValues;
  std::string ShownZoom;

  // No video encoder: the format converts sound only.
  bool AudioOnly() const;
};

TFormatChoices ReadFormatChoices(const TSettingsStore& settings, int code);

}  // namespace quib
