// The main of the window tests: an application object on Qt's offscreen
// platform (unless the test asks for another), the converter and player
// libraries bound, and the engine's main-thread calls run from Qt's loop.

#include <gtest/gtest.h>

#include <cstdio>

#include "app/windows/ApplicationShell.h"
#include "engine/runtime/FFmpegLoader.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("SDL_AUDIODRIVER", "dummy");
  quib::TQuibApplication application(argc, argv);
  if (!quib::FFLoader().LoadLibraries(quib::ConverterLibraries)) {
    std::fprintf(stderr, "%s\n", quib::FFLoader().LastError().c_str());
    return 1;
  }
  quib::PumpEngineCallsFromEventLoop();
  return RUN_ALL_TESTS();
}
