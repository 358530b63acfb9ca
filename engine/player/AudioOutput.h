// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Sound of a playback: an SDL audio device of signed 16-bit samples in
// buffers of 1024 sample frames, fed by a callback on SDL's audio thread
// that decodes, keeps the audio clock, feeds the audio views and mixes at the
// player's volume (silence when muted).

#include "engine/player/PlaybackState.h"

namespace quib {

// Read thread: opens the device for the audio decoder and starts it.
// False (logged) when the device cannot be opened.
bool StartAudioOutput(TPlaybackState& state);
// Read thread: closes the device; the callback has returned afterwards.
void StopAudioOutput(TPlaybackState& state);

// Copies decoded samples into the views' ring (audio thread).
void UpdateSampleDisplay(TPlaybackState& state, const std::int16_t* samples, int bytes);

}  // namespace quib
