// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the conversion reads for an entry of a format's choice list: the
// settings dialog shows display names ("H264", "stereo 2 channels", "100%")
// and stores the values the option builder expects ("libx264", "2", "256").

#include <optional>
#include <string>

#include "app/core/SettingsStore.h"

namespace quib {

// The entry that keeps the source's own value, as stored.
inline constexpr char kAsSource[] = "as source";

// The stored value of a list entry; none when the entry has no stored form
// (an encoder name outside the tables, a volume that is not a percentage).
// Frame sizes, bit rates and rates are stored as shown.
std::optional<std::string> StoredChoiceValue(TChoiceList list, const std::string& entry);

}  // namespace quib
