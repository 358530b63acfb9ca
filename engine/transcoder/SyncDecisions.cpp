// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/SyncDecisions.h"

#include <algorithm>
#include <cmath>

namespace quib {

// Returns how many times to write the picture and where the output then stands. For example, at
// constant rate with InputTicks 12.0 and OutputTicks 10, delta is 2.0, so the picture is written
// twice and OutputTicks stays 10.
TVideoSync DecideVideoSync(const TVideoSyncInput& in) {
  if (in.Method == 0) return {1, std::llrint(in.InputTicks)};
  const double delta = in.InputTicks - static_cast<double>(in.OutputTicks);
  const bool variableRate = in.Method == 2 || (in.Method < 0 && in.FormatVariableRate);
  // Drops a picture more than 1.1 ticks behind. At variable rate, 0.6 ticks behind is enough.
  if (delta < -1.1 || (variableRate && delta <= -0.6)) return {0, in.OutputTicks};
  // At variable rate the output jumps to the picture's rounded position instead of repeating it.
  if (variableRate && delta > 0.6) return {1, std::llrint(in.InputTicks)};
  // Rounds the gap to whole repeats: delta 3.4 gives 3 frames.
  if (!variableRate && delta > 1.1) return {std::llrint(delta), in.OutputTicks};
  return {1, in.OutputTicks};
}

TAudioSync DecideAudioSync(const TAudioSyncInput& in) {
  const double distance = std::fabs(in.Delta);
  // Drift of 50 samples or less is always ignored.
  if (in.Method == 0 || distance <= 50) return {asKeep, 0};
  if (in.IsStart || distance > in.DriftThreshold * in.EncoderRate) {
    // Converts encoder samples to decoder samples. For example, Delta -2205 at 48000 decoded and
    // 44100 encoded gives -2400, so up to 2400 decoded samples are dropped, capped at the block's
    // size.
    const int inputDelta = static_cast<int>(in.Delta * in.DecoderRate / in.EncoderRate);
    if (inputDelta < 0) return {asDiscard, std::min(-inputDelta, in.FrameSamples)};
    return {asAddSilence, static_cast<int>(in.Delta)};
  }
  if (in.Method > 1) return {asCompensate, std::clamp(static_cast<int>(in.Delta), -in.Method, in.Method)};
  return {asKeep, 0};
}

std::int64_t DecideAudioPosition(const TAudioPositionInput& in) {
  const std::int64_t byInput = in.InputSamples - in.Queued;
  // A step back or a small step forward keeps the counted position.
  if (!in.Started || byInput - in.Counted > in.GapSamples) return byInput;
  return in.Counted;
}

}  // namespace quib
