// SPDX-License-Identifier: GPL-2.0-or-later
// The main of every test program that works on media: binds the converter
// libraries once before the tests run.

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/runtime/FFmpegLoader.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!quib::FFLoader().LoadLibraries(quib::ConverterLibraries)) {
    std::fprintf(stderr, "%s\n", quib::FFLoader().LastError().c_str());
    return 1;
  }
  return RUN_ALL_TESTS();
}
