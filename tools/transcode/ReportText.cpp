// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/transcode/ReportText.h"

#include <algorithm>

#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/TextFormat.h"
#include "tools/common/ProgressLine.h"

namespace quib {

std::string ProgressText(const TProgressInfo& info, bool withBar) {
  std::string text;
  if (info.TotalDuration > 0) {
    // With a 90 s total and 30 s reached, 30*100/90 gives 33; clamping keeps overlong or negative
    // durations within 0..100.
    const auto percent =
        static_cast<int>(std::clamp<std::int64_t>(info.CurrentDuration * 100 / info.TotalDuration, 0, 100));
    text += Format("%3d%% ", percent);
    if (withBar) text += ProgressBar(percent) + " ";
  }
  // A negative FPS leaves the field out.
  if (info.FPS >= 0) text += Format("fps=%3d ", info.FPS);
  // Size is shown in units of 1024 bytes, so 2,097,152 bytes shows as 2048kB.
  text += Format("size=%8.0fkB bitrate=%6.1fkbits/s time=%s", static_cast<double>(info.CurrentSize) / 1024.0,
                 static_cast<double>(info.BitRate), FormatTimestamp(info.CurrentDuration).c_str());
  return text;
}

}  // namespace quib
