// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The views of files without pictures: a waveform per channel and a
// scrolling spectrum, drawn from the ring of recent samples (signed 16-bit,
// interleaved) onto a canvas the size of the picture area. Play thread.

#include <cstdint>
#include <vector>

#include "engine/player/RgbCanvas.h"

struct AVTXContext;

namespace quib {

// The samples a view reads: a ring and the index of its first sample.
struct TSampleWindow {
  const std::vector<std::int16_t>& Ring;
  int Start;
  int Channels;
  std::int16_t At(int index) const;  // wraps around the ring
};

// Samples (per channel) a view of the canvas uses.
int ViewSamples(int showMode, int width, int height);
// The start moved to a rising zero crossing near it, so the waveform stands still.
int WaveformTrigger(const std::vector<std::int16_t>& ring, int start, int channels);

void DrawWaveform(TRgbCanvas& canvas, const TSampleWindow& samples);

// The spectrum keeps its transform and the column it draws next.
class TSpectrumView {
public:
  TSpectrumView() = default;
  TSpectrumView(const TSpectrumView&) = delete;
  TSpectrumView& operator=(const TSpectrumView&) = delete;
  ~TSpectrumView();

  // Draws one column at Column() and moves on, wrapping at the canvas width.
  void DrawColumn(TRgbCanvas& canvas, const TSampleWindow& samples);
  int Column() const { return XPos; }

private:
  bool Prepare(int bits);
  void Transform(const TSampleWindow& samples, int channel, int frequencies);

  AVTXContext* Context = nullptr;
  void (*Run)(AVTXContext*, void*, void*, std::ptrdiff_t) = nullptr;
  int Bits = 0;
  std::vector<float> Input;
  std::vector<float> Output[2];  // re, im pairs per shown channel
  int XPos = 0;
};

// rdft_bits: the smallest b >= 1 with 2^b >= 2 x height.
int SpectrumBits(int height);

}  // namespace quib
