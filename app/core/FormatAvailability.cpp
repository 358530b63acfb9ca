// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/FormatAvailability.h"

#include "app/core/ChoiceValues.h"
#include "app/core/ConversionOptions.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/transcoder/LegacyOptions.h"

namespace quib {

bool LibraryHasEncoder(const std::string& name) {
  // While the codec library is not loaded, every name counts as present, so no format or encoder
  // is hidden.
  if (!FFLoader().IsLoaded(liCodec)) return true;
  return !UsableEncoderName(name).empty();
}

bool EncoderEntryUsable(TChoiceList list, const std::string& entry, const TEncoderCheck& hasEncoder) {
  const std::optional<std::string> name = StoredChoiceValue(list, entry);
  if (!name) return false;
  // A video encoder name the option builder does not pass on is usable without asking the
  // libraries.
  if (list == clVideoEncoder && !IsPassedVideoEncoder(*name)) return true;
  return hasEncoder(*name);
}

bool FormatRunsHere(const TFormatChoices& choices, const TEncoderCheck& hasEncoder) {
  for (const TChoiceList list : {clVideoEncoder, clAudioEncoder}) {
    const std::vector<std::string> entries = ChoiceEntries(choices.Lists[list]);
    // A list the format does not offer, with no entries, places no demand on the libraries.
    if (entries.empty()) continue;
    const int index = choices.DefaultIndexes[list];
    // A default index outside the list makes the format unable to run rather than picking some
    // other entry.
    if (index < 0 || index >= static_cast<int>(entries.size())) return false;
    if (!EncoderEntryUsable(list, entries[index], hasEncoder)) return false;
  }
  return true;
}

}  // namespace quib
