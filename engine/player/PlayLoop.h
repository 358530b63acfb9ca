// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The play thread: starts the player's display, then runs its event loop —
// refreshes (show what is due), window resizes and exposes, surface
// re-creation and quit — each step under the player mutex, until the
// playback is closed. Owns the drawing surface and the audio views.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/player/AudioView.h"
#include "engine/player/PlaybackState.h"
#include "engine/player/VideoOutput.h"
#include "engine/runtime/ManualResetEvent.h"

namespace quib {

class TZIVozuzi;

// How the caller and the play thread agree on the display's start.
struct TDisplayStart {
  TManualResetEvent Started;   // set once Ok and Error are written
  bool Ok = false;
  std::string Failure;         // the player's LastError when not Ok
  TManualResetEvent Go;        // set when playback may begin (or must not: Cancelled)
  bool Cancelled = false;      // written before Go is set
};

class TPlayLoop {
public:
  explicit TPlayLoop(TZIVozuzi& player) : Player(player) {}
  void Run(unsigned long window, TDisplayStart& start);

private:
  bool StartDisplay(unsigned long window, TDisplayStart& start);
  bool Step(TPlaybackState& state, bool hasEvent, int kind);
  void HandleWindowEvent(TPlaybackState& state, int event, int width, int height);
  bool OpenSurface(TPlaybackState& state, bool force);
  void VideoRefresh(TPlaybackState& state, bool dequeue);
  void VideoDisplay(TPlaybackState& state);
  void ShowPicture(TPlaybackState& state);
  void ShowAudioView(TPlaybackState& state);
  int ViewStart(TPlaybackState& state, int mode, int width, int height);

  TZIVozuzi& Player;
  TVideoOutput Output;
  TRgbCanvas Canvas;
  std::vector<std::int16_t> Samples;  // the audio views' copy of the sample ring
  TSpectrumView Spectrum;
};

}  // namespace quib
