// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player/AudioView.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/runtime/AvUtilApi.h"

namespace quib {

namespace {
constexpr TRgb8 kWhite{255, 255, 255};
constexpr TRgb8 kBlack{0, 0, 0};
constexpr int kTriggerSearch = 1000;
}  // namespace

std::int16_t TSampleWindow::At(int index) const {
  const int size = static_cast<int>(Ring.size());
  // The double modulo also maps negative indices, e.g. -1 in a ring of 8 gives 7.
  return Ring[((index % size) + size) % size];
}

int SpectrumBits(int height) {
  int bits = 1;
  while ((1 << bits) < 2 * height) ++bits;
  return bits;
}

int ViewSamples(int showMode, int width, int height) {
  // Mode 1 (waveform) uses one sample per column; otherwise 2^bits samples feed the transform.
  return showMode == 1 ? width : 2 * (1 << (SpectrumBits(height) - 1));
}

int WaveformTrigger(const std::vector<std::int16_t>& ring, int start, int channels) {
  const TSampleWindow s{ring, 0, channels};
  const int size = static_cast<int>(ring.size());
  int best = INT_MIN;
  int result = start;
  // Looks back from start in steps of one channel, over up to 1000 samples. It keeps the index
  // where samples 4 and 5 frames later differ in sign (their XOR is negative) and the first sample
  // minus the one 9 frames later is largest. If no index qualifies, start is returned.
  for (int i = 0; i < kTriggerSearch; i += channels) {
    const int idx = ((start - i) % size + size) % size;
    const int first = s.At(idx);
    const int s4 = s.At(idx + 4 * channels), s5 = s.At(idx + 5 * channels), s9 = s.At(idx + 9 * channels);
    if (best < first - s9 && (s4 ^ s5) < 0) {
      best = first - s9;
      result = idx;
    }
  }
  return result;
}

void DrawWaveform(TRgbCanvas& canvas, const TSampleWindow& samples) {
  const int width = canvas.Width(), height = canvas.Height(), channels = std::max(1, samples.Channels);
  canvas.FillRect(0, 0, width, height, kBlack);
  const int band = height / channels;
  // Full scale reaches 9/20 of the band either way. With band 100, scale is 45, and a sample of
  // 16384 draws 22 pixels.
  const int scale = band * 9 / 20;
  for (int ch = 0; ch < channels; ++ch) {
    const int centre = ch * band + band / 2;
    int index = samples.Start + ch;
    for (int x = 0; x < width; ++x, index += channels) {
      const int y = (samples.At(index) * scale) >> 15;
      // Positive samples are drawn from the centre down, negative ones from above it to the
      // centre.
      if (y >= 0)
        canvas.FillRect(x, centre, 1, y, kWhite);
      else
        canvas.FillRect(x, centre + y, 1, -y, kWhite);
    }
  }
  for (int ch = 1; ch < channels; ++ch) canvas.FillRect(0, ch * band, width, 1, kWhite);
}

TSpectrumView::~TSpectrumView() {
  if (Context) ff::av_tx_uninit(&Context);
}

bool TSpectrumView::Prepare(int bits) {
  if (Context && bits == Bits) return true;
  if (Context) ff::av_tx_uninit(&Context);
  const float scale = 1.0f;
  const int length = 1 << bits;
  // A real transform of 2^bits floats, unscaled; Run is set along with Context.
  if (ff::av_tx_init(&Context, &Run, AV_TX_FLOAT_RDFT, 0, length, &scale, AV_TX_UNALIGNED) < 0) {
    Context = nullptr;
    return false;
  }
  Bits = bits;
  Input.assign(length, 0.0f);
  // An output of length + 2 floats holds length / 2 + 1 complex bins.
  for (auto& out : Output) out.assign(length + 2, 0.0f);
  return true;
}

void TSpectrumView::Transform(const TSampleWindow& samples, int channel, int frequencies) {
  int index = samples.Start + channel;
  for (int x = 0; x < 2 * frequencies; ++x, index += samples.Channels) {
    // A weight that falls from 1 at the middle to 0 at both ends of the window.
    const double w = static_cast<double>(x - frequencies) / frequencies;
    Input[x] = static_cast<float>(samples.At(index) * (1 - w * w));
  }
  Run(Context, Output[channel].data(), Input.data(), sizeof(float));
}

void TSpectrumView::DrawColumn(TRgbCanvas& canvas, const TSampleWindow& samples) {
  const int height = canvas.Height();
  if (height <= 0 || canvas.Width() <= 0 || !Prepare(SpectrumBits(height))) return;
  const int frequencies = 1 << (Bits - 1);
  const int shown = std::min(samples.Channels, 2);
  for (int ch = 0; ch < shown; ++ch) Transform(samples, ch, frequencies);
  const double norm = std::sqrt(static_cast<double>(frequencies));
  auto magnitude = [&](int ch, int bin) {
    const float re = Output[ch][2 * bin], im = Output[ch][2 * bin + 1];
    // Dividing by sqrt(frequencies) and taking one more square root compresses the range, and the
    // result is capped at 255.
    return std::min(255, static_cast<int>(std::lround(std::sqrt(std::sqrt(re * re + im * im) / norm))));
  };
  // The column is wrapped again in case the canvas became narrower.
  if (XPos >= canvas.Width()) XPos = 0;
  for (int y = 0; y < height; ++y) {
    const int m0 = magnitude(0, y);
    const int m1 = shown > 1 ? magnitude(1, y) : m0;
    // Low frequencies go at the bottom. Red shows channel 0, green channel 1 (mono repeats channel
    // 0) and blue their mean.
    canvas.SetPixel(XPos, height - 1 - y,
                    {static_cast<std::uint8_t>(m0), static_cast<std::uint8_t>(m1),
                     static_cast<std::uint8_t>((m0 + m1) / 2)});
  }
  if (++XPos >= canvas.Width()) XPos = 0;
}

}  // namespace quib
