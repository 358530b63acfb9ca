// SPDX-License-Identifier: GPL-2.0-or-later
// The waveform and spectrum of stereo and mono tones, read back pixel by pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/player/AudioView.h"

namespace quib {
namespace {

// The colour the waveform and the stereo separator are drawn in. The column and row counts below
// compare against it exactly.
constexpr TRgb8 kWhite{255, 255, 255};
// In stereo, kHeight / 2 = 60 is the separator row. Rows 0..59 are the first channel's band and
// rows 61..119 are the second's.
constexpr int kWidth = 200, kHeight = 120;

// A ring of a sine on every channel, scaled per channel.
std::vector<std::int16_t> Tone(int channels, double period, const std::vector<double>& scale) {
  // Samples are interleaved: sample i belongs to channel i % channels and to frame i / channels.
  // With two channels, the 131072 samples hold 65536 frames.
  std::vector<std::int16_t> ring(131072);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const std::size_t frame = i / channels;
    // At most 16000 in magnitude, well inside int16, so the cast never wraps. A scale of 0 makes
    // that channel all zeros. The period counts frames, so a period of 50 repeats every 50 frames.
    ring[i] = static_cast<std::int16_t>(scale[i % channels] * 16000 *
                                        std::sin(2 * std::numbers::pi * static_cast<double>(frame) / period));
  }
  return ring;
}

// Counts the white pixels of column x in rows [from, to).
int WhiteInColumn(const TRgbCanvas& canvas, int x, int from, int to) {
  int count = 0;
  for (int y = from; y < to; ++y) count += canvas.Pixel(x, y) == kWhite;
  return count;
}

TEST(AudioView, StereoWaveformHasTwoBandsAndOneSeparator) {
  // The first channel carries the full sine and the second stays at zero, so only the upper band
  // should hold a trace.
  const auto ring = Tone(2, 50, {1.0, 0.0});
  TRgbCanvas canvas;
  canvas.SetSize(kWidth, kHeight);
  // The third field is the channel count, as in the spectrum test below.
  DrawWaveform(canvas, {ring, 0, 2});
  const int band = kHeight / 2;
  for (int x = 0; x < kWidth; ++x) EXPECT_EQ(canvas.Pixel(x, band), kWhite) << "separator at " << x;
  int upperTall = 0;
  for (int x = 0; x < kWidth; ++x) {
    upperTall += WhiteInColumn(canvas, x, 0, band) > 0;
    // The silent channel's band holds no white pixel at all, not even a flat centre line.
    EXPECT_EQ(WhiteInColumn(canvas, x, band + 1, kHeight), 0) << "silent channel at " << x;
  }
  // More than 100 of the 200 columns must show some of the loud channel.
  EXPECT_GT(upperTall, kWidth / 2);
  // The loud channel stays inside its band, 9/20 of it either side of the centre.
  EXPECT_EQ(WhiteInColumn(canvas, kWidth / 2, 0, 2), 0);
}

TEST(AudioView, MonoWaveformHasNoSeparator) {
  // One channel, so the whole height is a single band.
  const auto ring = Tone(1, 40, {1.0});
  TRgbCanvas canvas;
  canvas.SetSize(kWidth, kHeight);
  DrawWaveform(canvas, {ring, 0, 1});
  // A separator would fill a row from edge to edge. The sine trace must never do that.
  int fullRows = 0;
  for (int y = 0; y < kHeight; ++y) {
    int white = 0;
    for (int x = 0; x < kWidth; ++x) white += canvas.Pixel(x, y) == kWhite;
    fullRows += white == kWidth;
  }
  EXPECT_EQ(fullRows, 0);
}

TEST(AudioView, SpectrumColumnsShowTheToneOnEachChannel) {
  // The expected colour rule per case. With one channel, green equals red in every row. In stereo
  // the silent second channel keeps green at 0 while the first channel's tone shows in red.
  struct {
    int Channels;
    std::vector<double> Scale;
    bool RedIsGreen;
  } cases[] = {{1, {1.0}, true}, {2, {1.0, 0.0}, false}};
  for (const auto& c : cases) {
    const auto ring = Tone(c.Channels, 16, c.Scale);  // bin 2 x 128 / 16 = 16 of 128 frequencies
    TRgbCanvas canvas;
    canvas.SetSize(kWidth, kHeight);
    TSpectrumView view;
    // Two calls draw columns 0 and 1, and Column() then names the next one, 2. The checks read
    // column 1 and expect column 2 to be untouched.
    view.DrawColumn(canvas, {ring, 0, c.Channels});
    view.DrawColumn(canvas, {ring, 0, c.Channels});
    EXPECT_EQ(view.Column(), 2);
    int brightest = 0, brightestRow = -1;
    for (int y = 0; y < kHeight; ++y) {
      const TRgb8 p = canvas.Pixel(1, y);
      EXPECT_EQ(p.G, c.RedIsGreen ? p.R : 0) << y;
      // The strict > keeps the topmost row when several rows share the brightest red.
      if (p.R > brightest) brightest = p.R, brightestRow = y;
    }
    EXPECT_GT(brightest, 100);
    // Rows count up from the bottom, with row 119 as bin 0. If SpectrumBits(120) is 8, bin 16
    // lands at row 119 - 16 = 103.
    EXPECT_EQ(kHeight - 1 - brightestRow, SpectrumBits(kHeight) == 8 ? 16 : -1);
    EXPECT_EQ(canvas.Pixel(2, brightestRow), (TRgb8{}));  // the next column is still empty
  }
}

}  // namespace
}  // namespace quib
