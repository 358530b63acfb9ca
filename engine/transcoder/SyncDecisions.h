// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How the run keeps output streams in step with their input: for each picture
// how many frames to write, for each block of samples what to drop, add or
// stretch. Pure functions of the positions, so each rule can be checked alone.

#include <cstdint>

namespace quib {

// Video: positions in encoder ticks (frames).
struct TVideoSyncInput {
  int Method;               // "vsync": 0 passthrough, 1 constant rate, 2 variable rate, -1 the format's choice
  bool FormatVariableRate;  // the muxer takes a variable frame rate
  double InputTicks;        // where the picture belongs
  std::int64_t OutputTicks; // where the output stands
};

struct TVideoSync {
  std::int64_t Frames;       // 0: drop the picture; above 1: repeat it
  std::int64_t OutputTicks;  // where the output then stands
};

TVideoSync DecideVideoSync(const TVideoSyncInput& in);

// Audio: delta is how far the input runs ahead of the output, in encoder samples.
struct TAudioSyncInput {
  int Method;                // "async": 0 none, 1 drop or add at the start and on drift, above 1 also stretch by up to that many samples
  double Delta;
  int DecoderRate, EncoderRate;
  int FrameSamples;          // samples of the decoded block
  bool IsStart;              // nothing dropped or added on the stream yet
  float DriftThreshold;      // seconds
};

enum TAudioSyncAction { asKeep, asDiscard, asAddSilence, asCompensate };

struct TAudioSync {
  TAudioSyncAction Action;
  int Samples;  // asDiscard: input samples to drop; asAddSilence: samples to add; asCompensate: the stretch
};

TAudioSync DecideAudioSync(const TAudioSyncInput& in);

// Audio without sync ("async" 0): the position of the next sample to leave
// the queue, in encoder samples. It follows the samples sent, so time stamps
// only move forward whatever the input's packets claim; only the first block
// and a step forward larger than a gap take the input's position.
struct TAudioPositionInput {
  std::int64_t InputSamples;  // where the block belongs by its time stamp
  std::int64_t Queued;        // samples waiting in the queue, before the block
  std::int64_t Counted;       // where the queue's first sample goes by the samples sent
  bool Started;               // samples were queued before
  std::int64_t GapSamples;
};

std::int64_t DecideAudioPosition(const TAudioPositionInput& in);

}  // namespace quib
