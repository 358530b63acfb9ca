/*
 * Builds the text of a progress report and shows it on a stream. On a terminal each report
 * rewrites one line in place, with a bar, padded so that leftovers of a longer earlier report
 * vanish. Elsewhere each report is a plain line of its own, without the bar. Break ends a
 * rewritten line so that later text starts on a fresh line.
 */
#include "tools/transcode/ProgressLine.h"

#include <unistd.h>

#include <algorithm>

#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

constexpr int kBarWidth = 30;

}  // namespace

std::string ProgressText(const TProgressInfo& info, bool withBar) {
  std::string text;
  if (info.TotalDuration > 0) {
    // Clamping holds an overlong or negative current duration within 0..100, so 45 s of 60 s gives
    // 75.
    const auto percent =
        static_cast<int>(std::clamp<std::int64_t>(info.CurrentDuration * 100 / info.TotalDuration, 0, 100));
    text += Format("%3d%% ", percent);
    if (withBar) {
      // At 50 percent, 15 of the 30 cells are '#' and 15 are '-'.
      const int filled = percent * kBarWidth / 100;
      text += "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] ";
    }
  }
  if (info.FPS >= 0) text += Format("fps=%3d ", info.FPS);
  text += Format("size=%8.0fkB bitrate=%6.1fkbits/s time=%s", static_cast<double>(info.CurrentSize) / 1024.0,
                 static_cast<double>(info.BitRate), FormatTimestamp(info.CurrentDuration).c_str());
  return text;
}

TProgressLine::TProgressLine(std::FILE* stream) : Stream(stream), Terminal(isatty(fileno(stream)) == 1) {}

void TProgressLine::Show(const TProgressInfo& info) {
  const std::string text = ProgressText(info, Terminal);
  if (!Terminal) {
    std::fprintf(Stream, "%s\n", text.c_str());
    return;
  }
  // Spaces cover what a longer line before left.
  const std::size_t padding = Shown > text.size() ? Shown - text.size() : 0;
  std::fprintf(Stream, "\r%s%*s", text.c_str(), static_cast<int>(padding), "");
  std::fflush(Stream);
  Shown = text.size();
}

void TProgressLine::Break() {
  if (Shown == 0) return;
  std::fputc('\n', Stream);
  Shown = 0;
}

}  // namespace quib
