// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The synthetic picture and tone of generated clips, so tests can predict
// what a decoded frame or sample should hold.

#include <cstdint>

namespace quib::clip {

struct TRgb {
  std::uint8_t R, G, B;
};

// The moving box: kBoxSize square, white, sliding right by 4 pixels a frame.
inline constexpr int kBoxSize = 32;
int BoxLeft(int frame, int width);
int BoxTop(int height);

// The picture of a frame: a horizontal red ramp, a vertical green ramp, blue
// that steps with the frame number, and the white box.
TRgb TestPixel(int x, int y, int frame, int width, int height);

// The tone: a sine of the given frequency at half amplitude, the same on
// every channel.
double TestSample(std::int64_t index, int sampleRate, double frequency);

}  // namespace quib::clip
