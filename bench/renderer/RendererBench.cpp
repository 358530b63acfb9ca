// SPDX-License-Identifier: GPL-2.0-or-later
// The frame renderer's per-frame cost on 1280x720 frames: the colour and
// exposure passes and text and picture watermarks, with what the renderer
// keeps between frames, and a text box drawn afresh for comparison.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <filesystem>

#include "app/core/BgrView.h"
#include "app/core/Blend.h"
#include "app/core/FrameRenderer.h"
#include "app/core/TextLayer.h"

namespace quib {
namespace {

// A frame of 24-bit pixels has rows of 1280 * 3 = 3840 bytes.
constexpr int FrameWidth = 1280;
constexpr int FrameHeight = 720;

// A linear congruential sequence with a fixed seed gives every benchmark and every run the same
// bytes. Only the top byte of each state is used, because the low bits of such a generator repeat
// with short periods.
void FillPattern(TBitmap24& frame) {
  frame.SetSize(FrameWidth, FrameHeight);
  std::uint32_t state = 1;
  for (int y = 0; y < FrameHeight; ++y)
    for (int x = 0; x < FrameWidth * 3; ++x) {
      state = state * 1664525u + 1013904223u;
      frame.ScanLine(y)[x] = static_cast<std::uint8_t>(state >> 24);
    }
}

TWmRec TextMark(bool backColorOn) {
  TWmRec mark;
  mark.Text = "Quib Video Converter 2026";
  mark.Font = {"", 26, fsBold, QColor(255, 255, 0)};
  const QSize size = MeasureWatermarkText(mark.Font, mark.Text);
  mark.Width = size.width();
  mark.Height = size.height();
  mark.Left = 100;
  mark.Top = 600;
  mark.TextAlpha = 125;
  mark.BackColor = QColor(0, 128, 0);
  mark.BackColorOn = backColorOn;
  mark.EndSec = 1000;
  return mark;
}

// One renderer serves all iterations, so whatever it keeps between frames is reused; each call
// renders over the frame the previous call left. ClobberMemory stops the writes from being
// optimized away, and kIsRate divides the iteration count by the elapsed time.
void RenderFrames(benchmark::State& state, const TlvFilesRecord& item) {
  TBitmap24 frame;
  FillPattern(frame);
  TFrameRenderer renderer;
  for (auto _ : state) {
    renderer.Render(frame, 0, item);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void ColorPass(benchmark::State& state) {
  TlvFilesRecord item;
  item.Brightness = 300;
  item.Contrast = 25;
  item.Saturation = 180;
  RenderFrames(state, item);
}
BENCHMARK(ColorPass);

// This calls the pass directly on each frame, without a renderer, so nothing is kept between
// calls.
void ColorPassWithFreshTables(benchmark::State& state) {
  TBitmap24 frame;
  FillPattern(frame);
  for (auto _ : state) {
    // Qualifying the name makes lookup reach the pass in quib rather than stopping at the
    // benchmark of the same name in this namespace.
    quib::ColorPass(ViewOf(frame), 300, 25, 180);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ColorPassWithFreshTables);

void ExposurePass(benchmark::State& state) {
  TlvFilesRecord item;
  item.Exposure = 120;
  RenderFrames(state, item);
}
BENCHMARK(ExposurePass);

void TextWatermark(benchmark::State& state) {
  TlvFilesRecord item;
  item.WaterMarks = {TextMark(state.range(0) != 0)};
  RenderFrames(state, item);
}
// Argument 0 turns the text box background off and argument 1 turns it on.
BENCHMARK(TextWatermark)->ArgName("background")->Arg(0)->Arg(1);

// What each frame would cost if the text box were drawn for every frame.
void TextWatermarkDrawnEachFrame(benchmark::State& state) {
  const TWmRec mark = TextMark(false);
  TBitmap24 frame;
  FillPattern(frame);
  for (auto _ : state) {
    // The text layer is rendered again on every iteration and then blended at the mark's position
    // with its text alpha.
    BlendLayer(ViewOf(frame), RenderTextLayer(mark), mark.Left, mark.Top, mark.TextAlpha);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TextWatermarkDrawnEachFrame);

void PictureWatermark(benchmark::State& state) {
  // The picture is written before timing starts and is removed once the benchmark ends.
  const std::string file = (std::filesystem::temp_directory_path() / "quib-bench-picture.bmp").string();
  QImage picture(320, 180, QImage::Format_RGB888);
  picture.fill(QColor(200, 40, 90));
  picture.save(QString::fromStdString(file), "BMP");
  TlvFilesRecord item;
  TWmRec mark;
  mark.Kind = wkPicture;
  mark.ImageFile = file;
  mark.ImageLeft = 900;
  mark.ImageTop = 40;
  mark.ImageAlpha = 160;
  mark.EndSec = 1000;
  item.WaterMarks = {mark};
  RenderFrames(state, item);
  std::filesystem::remove(file);
}
BENCHMARK(PictureWatermark);

}  // namespace
}  // namespace quib

int main(int argc, char** argv) {
  // Setting the variable before the application is made lets the benchmarks run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  // An unknown command-line flag ends the program with exit code 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
