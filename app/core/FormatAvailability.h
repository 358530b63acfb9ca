// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Whether a format can run with the media libraries bound here: the catalogue
// shows only such formats, and the settings dialog offers only the encoders
// the libraries have.

#include <functional>
#include <string>

#include "app/core/FormatChoices.h"

namespace quib {

// Whether the libraries have an encoder of that name (or of the name that
// replaces it in this build). True while the codec library is not bound:
// nothing can be told then.
bool LibraryHasEncoder(const std::string& name);

using TEncoderCheck = std::function<bool(const std::string& name)>;

// Whether the encoder entry of a list ("H264", "AAC") can be used: its stored
// name is an encoder the libraries have, or one the option builder leaves to
// the container. An entry without a stored name cannot be used.
bool EncoderEntryUsable(TChoiceList list, const std::string& entry, const TEncoderCheck& hasEncoder = LibraryHasEncoder);

// The format runs here when the default entry of each encoder list it
// offers can be used.
bool FormatRunsHere(const TFormatChoices& choices, const TEncoderCheck& hasEncoder = LibraryHasEncoder);

}  // namespace quib
