// SPDX-License-Identifier: GPL-2.0-or-later
// The main of the player tests: binds the player's libraries (SDL included)
// and, unless told otherwise, gives SDL its drivers without sound card or display.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/runtime/FFmpegLoader.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (!quib::FFLoader().LoadLibraries(quib::PlayerLibraries)) {
    std::fprintf(stderr, "%s\n", quib::FFLoader().LastError().c_str());
    return 1;
  }
  return RUN_ALL_TESTS();
}
