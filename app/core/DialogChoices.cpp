/*
 * Turns the settings dialog's state into the format's section of the settings store, keyed by the
 * format code. StoreDialogChoices writes the description, every list's entry index, the raw text
 * of the size, rate and bit rate lists, and the zoom text. The encoder, channel and volume lists
 * get translated values, the H.264 encoder pulls in the applicable H.264 values, and GSM audio
 * forces its rate and channel. The selected format's name and code come last. The steps run in a
 * fixed order, and a non-numeric H.264 value throws partway, so the keys after it stay as they
 * were.
 */
#include "app/core/DialogChoices.h"

#include <stdexcept>

#include "app/core/ChoiceValues.h"
#include "engine/runtime/NumberText.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Indexed by the dialog's zoom entry, so the order must stay full, letterbox, pan.
const char* const kZoomValues[] = {"full", "lbox", "pan"};

int NumberOf(const std::string& text) {
  int value = 0;
  // Surrounding blanks are trimmed before parsing; anything else non-numeric throws and stops
  // StoreDialogChoices at that point.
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
    // Bit-exact is kept only for "true" in any case, the coder for any value of 0 or more, and
    // every other setting only above 0; empty values were skipped above.
    if (setting == xsBitExact)
      wanted = Lower(value) == "true";
    else if (setting == xsCoder)
      wanted = NumberOf(value) >= 0;
    else
      wanted = NumberOf(value) > 0;
    if (wanted) settings.SetX264Value(code, setting, value);
  }
}

// The translated value of a list's chosen entry, when it has one.
void StoreTranslated(const TSettingsStore& settings, int code, TChoiceList list, const TDialogChoice& choice) {
  // Index -1 (the user's own text) writes nothing, and so does an entry with no stored value, so
  // the previous stored value remains.
  if (choice.Index < 0) return;
  if (const auto value = StoredChoiceValue(list, choice.Text)) settings.SetChoiceValue(code, list, *value);
}

}  // namespace

int ZoomEntryOf(const std::string& zoom) {
  for (int entry = 0; entry < 3; ++entry)
    if (zoom == kZoomValues[entry]) return entry;
  return -1;
}

void StoreDialogChoices(const TSettingsStore& settings, int code, const std::string& name,
                        const TDialogChoices& choices) {
  const auto& lists = choices.Lists;
  settings.SetDescription(code, name);
  for (int list = 0; list < kChoiceListCount; ++list)
    settings.SetChoiceIndex(code, static_cast<TChoiceList>(list), lists[list].Index);
  for (const TChoiceList list : {clVideoSize, clVideoBitRate, clFrameRate})
    settings.SetChoiceValue(code, list, lists[list].Text);
  // An index outside 0..2 leaves the stored zoom untouched.
  if (choices.ZoomIndex >= 0 && choices.ZoomIndex < 3) settings.SetZoom(code, kZoomValues[choices.ZoomIndex]);
  StoreTranslated(settings, code, clVideoEncoder, lists[clVideoEncoder]);
  if (lists[clVideoEncoder].Index >= 0 && Lower(lists[clVideoEncoder].Text) == "h264")
    CopyX264Settings(settings, code);
  for (const TChoiceList list : {clSampleRate, clAudioBitRate}) settings.SetChoiceValue(code, list, lists[list].Text);
  StoreTranslated(settings, code, clChannel, lists[clChannel]);
  StoreTranslated(settings, code, clVolume, lists[clVolume]);
  StoreTranslated(settings, code, clAudioEncoder, lists[clAudioEncoder]);
  // Must follow the sample-rate and channel writes above, because it overwrites them with 8000 Hz
  // mono.
  if (lists[clAudioEncoder].Index >= 0 && Lower(lists[clAudioEncoder].Text) == "gsm") {
    settings.SetChoiceValue(code, clSampleRate, "8000");
    settings.SetChoiceValue(code, clChannel, "1");
  }
  // Written last, so a throw from the H.264 copy leaves the previous format selected.
  settings.SetFormatName(name);
  settings.SetFormatCode(code);
}

}  // namespace quib
