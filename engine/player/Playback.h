// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The operations on a playback (PlaybackState.h says which thread owns what).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/player/PlaybackState.h"

namespace quib {

// Starts the read thread and waits (pumping on the main thread) until the
// file is open; then starts the refresh thread. Null on failure, with the
// player's LastError set.
std::shared_ptr<TPlaybackState> StreamOpen(TZIVozuzi& player, const std::string& fileName,
                                           const TPlaybackSettings& settings, bool startPaused);
// Stops and joins every thread of the playback and closes the file. Idempotent.
void StreamClose(TPlaybackState& state);
// target and relative in µs, or bytes with the byte flag.
void StreamSeek(TPlaybackState& state, int flags, bool wait, std::int64_t target, std::int64_t relative);
// Toggles pause.
void StreamPause(TPlaybackState& state);

// Clocks in seconds.
double AudioClock(TPlaybackState& state);
double VideoClock(TPlaybackState& state);
double MasterClock(TPlaybackState& state);
// The video clock for positions: never past the picture after the shown one,
// so positions rise steadily even when a picture comes late.
double PositionClock(TPlaybackState& state);

// Thread bodies.
void ReadThreadMain(TPlaybackState& state);
void VideoThreadMain(TPlaybackState& state);
void SubtitleThreadMain(TPlaybackState& state);
void RefreshThreadMain(TPlaybackState& state);

// Decoders of one stream (read thread).
bool OpenComponent(TPlaybackState& state, int streamIndex);
void CloseComponent(TPlaybackState& state, int streamIndex);

// Blends the subpicture due at pts into the picture (video thread).
void BlendDueSubtitle(TPlaybackState& state, AVFrame& picture, double pts);

}  // namespace quib
