#pragma once
// What the settings dialog's OK stores for a format: the chosen entry of
// each choice list (or the user's own text), the zoom, the encoders, channel
// and volume in the option builder's terms, the format file's H.264 settings
// for the H.264 encoder, and the selected format.

#include <string>

#include "app/core/SettingsStore.h"

namespace quib {

struct TDialogChoice {
  int Index = -1;    // the entry shown; -1 when the text is none of the entries
  std::string Text;  // the text shown
};

struct TDialogChoices {
  TDialogChoice Lists[kChoiceListCount];
  int ZoomIndex = -1;  // 0 "Full screen", 1 "Letterbox", 2 "Pan and Scan"; -1 none
};

// Writes the format's section of the settings file in the dialog's order,
// then the selected format's name and code. Raises std::invalid_argument
// when an H.264 setting of the format file is not a number; the keys after
// it are not written then.
void StoreDialogChoices(const TSettingsStore& settings, int code, const std::string& name,
                        const TDialogChoices& choices);

// The zoom entry of a stored zoom: 0 for "full", 1 "lbox", 2 "pan", -1 other.
int ZoomEntryOf(const std::string& zoom);

}  // namespace quib
