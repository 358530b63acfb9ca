// SPDX-License-Identifier: GPL-2.0-or-later
// The main of the window tests: an application object on the platform the
// test program names (Qt's offscreen one, or xcb on the X server the test
// command provides), the converter libraries bound, and the engine's
// main-thread calls run from Qt's loop.

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdio>

#include "app/windows/ApplicationShell.h"
#include "engine/runtime/FFmpegLoader.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display (the build lists them).
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  qputenv("QT_QPA_PLATFORM", QUIB_TEST_PLATFORM);
  qputenv("SDL_AUDIODRIVER", "dummy");
  // Off the X server the preview player draws into a window of SDL's own, on no screen.
  if (QByteArray(QUIB_TEST_PLATFORM) == "offscreen") qputenv("SDL_VIDEODRIVER", "dummy");
  quib::TQuibApplication application(argc, argv);
  if (!quib::FFLoader().LoadLibraries(quib::ConverterLibraries)) {
    std::fprintf(stderr, "%s\n", quib::FFLoader().LastError().c_str());
    return 1;
  }
  quib::PumpEngineCallsFromEventLoop();
  return RUN_ALL_TESTS();
}
