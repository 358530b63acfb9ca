#include "app/core/FormatChoices.h"

#include "app/core/ChoiceValues.h"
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

// The stored form of the format's default entry of a list, when it has one.
std::optional<std::string> DefaultChoiceValue(const TFormatChoices& choices, TChoiceList list) {
  const std::vector<std::string> entries = ChoiceEntries(choices.Lists[list]);
  const int index = choices.DefaultIndexes[list];
  if (index < 0 || index >= static_cast<int>(entries.size())) return std::nullopt;
  return StoredChoiceValue(list, entries[index]);
}

std::string ConversionValue(const TSettingsStore& settings, const TFormatChoices& choices, TChoiceList list,
                            const std::string& fallback) {
  if (const auto value = settings.ChoiceValue(choices.Code, list)) return *value;
  return DefaultChoiceValue(choices, list).value_or(fallback);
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
    choices.Indexes[list] = settings.ChoiceIndex(code, list);
    choices.ShownValues[list] = settings.ChoiceValue(code, list).value_or(defaults.Shown);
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

}  // namespace quib
