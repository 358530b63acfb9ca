// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's speed: made and shown, and adding a folder of 200 short
// clips with the longest lateness of a 10 ms timer meanwhile (the event
// loop's worst stall). Runs on the platform QT_QPA_PLATFORM names.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "app/core/DesktopActions.h"
#include "app/windows/ApplicationShell.h"
#include "app/windows/FileDialogs.h"
#include "app/windows/MessageBoxPrompts.h"
#include "app/windows/winMain.h"
#include "engine/runtime/FFmpegLoader.h"
#include "tests/support/MediaFactory.h"

namespace {

using namespace quib;

// Both dialogs return empty results, so nothing waits for a user while the benchmarks run.
class TNoDialogs : public TFileDialogs {
public:
  std::vector<std::string> OpenFiles(QWidget*, const std::vector<std::string>&) override { return {}; }
  std::string ChooseFolder(QWidget*) override { return {}; }
};

// Opening a folder and shutting down do nothing, so a run can never act on the desktop or the
// machine.
class TNoDesktop : public TDesktopActions {
public:
  void OpenFolder(const std::string&) override {}
  void ShutDown() override {}
};

// Main is declared last because members are built in declaration order, so Prompts, Dialogs and
// Desktop exist before Main refers to them.
struct TServices {
  TMessageBoxPrompts Prompts;
  TNoDialogs Dialogs;
  TNoDesktop Desktop;
  TMainServices Main{Prompts, Dialogs, Desktop};
};

// The static initializer builds the folder once per process, and every benchmark reuses it.
const std::string& ClipFolder() {
  static const std::string folder = [] {
    const std::string path = test::TempDir() + "clips200/";
    std::filesystem::create_directories(path);
    test::TClipSpec spec;
    spec.Seconds = 0.5;
    spec.Width = 160;
    spec.Height = 120;
    const std::string clip = test::Fixture(spec, ".avi");
    // The numbers 1000 to 1199 give every name the same width, so clip1000.avi through
    // clip1199.avi sort as text in numeric order.
    for (int i = 0; i < 200; ++i) std::filesystem::copy_file(clip, path + "clip" + std::to_string(1000 + i) + ".avi");
    return path;
  }();
  return folder;
}

// Each iteration makes, shows and destroys a window, and it waits until the window is exposed, so
// the time includes both exposure and destruction.
void MainWindowShown(benchmark::State& state) {
  TServices services;
  for (auto _ : state) {
    TfrmMain main(services.Main);
    main.show();
    if (!QTest::qWaitForWindowExposed(&main)) state.SkipWithError("the window was not shown");
  }
}
BENCHMARK(MainWindowShown)->Unit(benchmark::kMillisecond);

void AddFolderOf200Clips(benchmark::State& state) {
  const std::string folder = ClipFolder();
  TServices services;
  qint64 worstStall = 0;
  for (auto _ : state) {
    TfrmMain main(services.Main);
    main.show();
    if (!QTest::qWaitForWindowExposed(&main)) state.SkipWithError("the window was not shown");
    QElapsedTimer clock;
    qint64 due = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // Each firing records how late it came against its due time, then sets the next due time 10 ms
    // from now; for example, due at 10 and fired at 37 gives a stall of 27.
    QObject::connect(&tick, &QTimer::timeout, [&] {
      worstStall = std::max(worstStall, clock.elapsed() - due);
      due = clock.elapsed() + 10;
    });
    clock.start();
    due = 10;
    tick.start(10);
    main.AddPaths({folder});
    while (main.AddPending() || main.Rows().rowCount() < 200) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Pausing the timing keeps Clear out of the measured time.
    state.PauseTiming();
    tick.stop();
    main.Clear();
    state.ResumeTiming();
  }
  // The counter holds the worst stall over all iterations, not the last one.
  state.counters["worst_stall_ms"] = static_cast<double>(worstStall);
}
BENCHMARK(AddFolderOf200Clips)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  quib::TQuibApplication application(argc, argv);
  quib::FFLoader().LoadLibraries(quib::ConverterLibraries);
  quib::PumpEngineCallsFromEventLoop();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
