// The main of the player tests: binds the player's libraries (SDL included).

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/runtime/FFmpegLoader.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!quib::FFLoader().LoadLibraries(quib::PlayerLibraries)) {
    std::fprintf(stderr, "%s\n", quib::FFLoader().LastError().c_str());
    return 1;
  }
  return RUN_ALL_TESTS();
}
