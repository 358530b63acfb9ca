// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Choices given for one run only (quib-convert's --size, --video-encoder, ...):
// each is checked against what the format offers, with the settings dialog's
// rules, and goes into the run's copy of the format's choices; the settings
// file is never written.

#include <string>

#include "app/core/FormatAvailability.h"
#include "app/core/FormatChoices.h"

namespace quib {

// The choices a run can set: the nine lists and the zoom.
enum TRunChoice {
  rcVideoSize,
  rcZoom,
  rcVideoBitRate,
  rcFrameRate,
  rcAudioBitRate,
  rcSampleRate,
  rcChannels,
  rcVolume,
  rcVideoEncoder,
  rcAudioEncoder,
};

// Puts the value into the choices; returns why the format does not take it
// (empty when it does). Encoders are best set before the values they decide
// (the sample rates an encoder takes).
std::string ApplyRunChoice(TFormatChoices& choices, TRunChoice choice, const std::string& value,
                           const TEncoderCheck& hasEncoder = LibraryHasEncoder);

}  // namespace quib
