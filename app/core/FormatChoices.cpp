// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/FormatChoices.h"

#include <stdexcept>

#include "app/core/ChoiceValues.h"
#include "engine/runtime/NumberText.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Every default of a format's keys, by list: what the conversion takes when
// neither file gives a value, what the settings dialog shows for a value of
// the user's own that is missing, and the format file's fallback value.
struct TKeyDefaults {
  const char* Conversion;
  const char* Shown;
  const char* Fallback;  // null: the list has none
};

const TPerChoice<TKeyDefaults> kDefaults = {{
    {"null", "320x240", nullptr},   // clVideoSize
    {"", "", nullptr},              // clVideoEncoder: none, the format is audio-only
    {"512", "800", "256"},          // clVideoBitRate
    {"29.97", "25", nullptr},       // clFrameRate
    {"44100", "44100", "44100"},    // clSampleRate
    {"", "", nullptr},              // clAudioEncoder: none; "libfaac" for audio-only formats
    {"2", "", nullptr},             // clChannel
    {"128", "96", "128"},           // clAudioBitRate
    {"256", "", nullptr},           // clVolume: 256 keeps the sound's level
}};
constexpr char kAudioOnlyEncoder[] = "libfaac";
constexpr char kConversionZoom[] = "lbox";
constexpr char kShownZoom[] = "full";
const char* const kDialogZooms[] = {"full", "lbox", "pan"};
constexpr int kDialogZoomCount = 3;

// The entry of a list at an index, when there is one.
std::optional<std::string> EntryAt(const std::string& listText, int index) {
  const std::vector<std::string> entries = ChoiceEntries(listText);
  if (index < 0 || index >= static_cast<int>(entries.size())) return std::nullopt;
  return entries[index];
}

// The stored form of the format's default entry of a list, when it has one.
std::optional<std::string> DefaultChoiceValue(const TFormatChoices& choices, TChoiceList list) {
  const auto entry = EntryAt(choices.Lists[list], choices.DefaultIndexes[list]);
  if (!entry) return std::nullopt;
  return StoredChoiceValue(list, *entry);
}

std::string ConversionValue(const TSettingsStore& settings, const TFormatChoices& choices, TChoiceList list,
                            const std::string& fallback) {
  if (const auto value = settings.ChoiceValue(choices.Code, list)) return *value;
  return DefaultChoiceValue(choices, list).value_or(fallback);
}

int NumberOf(const std::string& text) {
  int value = 0;
  if (!ParseNumber(Trim(text), value)) throw std::invalid_argument("'" + text + "' is not a valid integer value");
  return value;
}

// The format file's H.264 settings of the format that apply.
void CopyX264Settings(const TSettingsStore& settings, int code) {
  for (int index = 0; index < kX264SettingCount; ++index) {
    const auto setting = static_cast<TX264Setting>(index);
    const std::string value = settings.X264Value(code, setting);
    if (value.empty()) continue;
    bool wanted = false;
    if (setting == xsBitExact)
      wanted = Lower(value) == "true";
    else if (setting == xsCoder)
      wanted = NumberOf(value) >= 0;
    else
      wanted = NumberOf(value) > 0;
    if (wanted) settings.SetX264Value(code, setting, value);
  }
}

bool EntryChosen(const TFormatChoices& choices, TChoiceList list, const char* text) {
  return choices.Indexes[list] >= 0 && Lower(choices.ShownValues[list]) == text;
}

// The stored form of a list's chosen entry, when it has one.
void StoreTranslated(const TSettingsStore& settings, const TFormatChoices& choices, TChoiceList list) {
  if (choices.Indexes[list] < 0) return;
  if (const auto value = StoredChoiceValue(list, choices.ShownValues[list]))
    settings.SetChoiceValue(choices.Code, list, *value);
}

}  // namespace

bool TFormatChoices::AudioOnly() const { return Trim(Values[clVideoEncoder]).empty(); }

TFormatChoices ReadFormatChoices(const TSettingsStore& settings, int code) {
  TFormatChoices choices;
  choices.Code = code;
  choices.Keyword = settings.FormatKeyword(code);
  choices.FileExt = settings.FileExt(code);
  for (int index = 0; index < kChoiceListCount; ++index) {
    const auto list = static_cast<TChoiceList>(index);
    const TKeyDefaults& defaults = kDefaults[list];
    choices.Lists[list] = settings.ChoiceListText(code, list);
    choices.DefaultIndexes[list] = settings.DefaultChoiceIndex(code, list);
    if (defaults.Fallback) choices.FallbackValues[list] = settings.FormatDefaultValue(code, list, defaults.Fallback);
    // A list the user never chose from shows the format's default, the value
    // the conversion takes for it.
    choices.Indexes[list] = settings.ChoiceIndex(code, list, choices.DefaultIndexes[list]);
    choices.ShownValues[list] = EntryAt(choices.Lists[list], choices.Indexes[list])
                                    .value_or(settings.ChoiceValue(code, list).value_or(defaults.Shown));
  }
  for (int index = 0; index < kChoiceListCount; ++index) {
    const auto list = static_cast<TChoiceList>(index);
    if (list != clAudioEncoder) choices.Values[list] = ConversionValue(settings, choices, list, kDefaults[list].Conversion);
  }
  choices.Values[clAudioEncoder] =
      ConversionValue(settings, choices, clAudioEncoder, choices.AudioOnly() ? kAudioOnlyEncoder : "");
  choices.Zoom = settings.ZoomMode(code).value_or(kConversionZoom);
  choices.ShownZoom = settings.ZoomMode(code).value_or(kShownZoom);
  return choices;
}

int ZoomEntryOf(const std::string& zoom) {
  for (int entry = 0; entry < kDialogZoomCount; ++entry)
    if (zoom == kDialogZooms[entry]) return entry;
  return -1;
}

std::string ZoomOfEntry(int entry) { return entry >= 0 && entry < kDialogZoomCount ? kDialogZooms[entry] : ""; }

void WriteFormatChoices(const TSettingsStore& settings, const TFormatChoices& choices, const std::string& name) {
  const int code = choices.Code;
  settings.SetDescription(code, name);
  for (int list = 0; list < kChoiceListCount; ++list)
    settings.SetChoiceIndex(code, static_cast<TChoiceList>(list), choices.Indexes[list]);
  for (const TChoiceList list : {clVideoSize, clVideoBitRate, clFrameRate})
    settings.SetChoiceValue(code, list, choices.ShownValues[list]);
  if (ZoomEntryOf(choices.ShownZoom) >= 0) settings.SetZoom(code, choices.ShownZoom);
  StoreTranslated(settings, choices, clVideoEncoder);
  if (EntryChosen(choices, clVideoEncoder, "h264")) CopyX264Settings(settings, code);
  for (const TChoiceList list : {clSampleRate, clAudioBitRate})
    settings.SetChoiceValue(code, list, choices.ShownValues[list]);
  StoreTranslated(settings, choices, clChannel);
  StoreTranslated(settings, choices, clVolume);
  StoreTranslated(settings, choices, clAudioEncoder);
  if (EntryChosen(choices, clAudioEncoder, "gsm")) {
    settings.SetChoiceValue(code, clSampleRate, "8000");
    settings.SetChoiceValue(code, clChannel, "1");
  }
  settings.SetFormatName(name);
  settings.SetFormatCode(code);
}

}  // namespace quib
