// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The per-frame extension points of a job, as the conversion component and
// the application see them: the custom hook (every decoded picture, as a
// bitmap the handler may draw on) and preview bitmaps (the picture being
// encoded, at most ten times a second).

#include <cstdint>
#include <functional>

#include "engine/runtime/Bitmap24.h"

namespace quib {

class TCustomFFmpeg;

// Preview flags of a job.
enum TPreviewFlag {
  pfPreview = 1,        // the engine's own preview window
  pfPreviewBitmap = 2,  // preview bitmap events
};

// What the component hands to its custom-hook event (on the worker thread).
struct THookInfo {
  int TaskIndex;
  TBitmap24* Bitmap;     // the decoded picture, decoder width x height
  int FrameNumber;       // 1 for the first video frame of the task
  std::int64_t PTS;      // µs, including the input's time offset
  bool Update;           // in: true; false leaves the frame unchanged
  bool StopHook;         // in: false; true switches the hooks off for the rest of the task
};

// What the component hands to its preview-bitmap event.
struct TPreviewInfo {
  int TaskIndex;
  TBitmap24* Bitmap;     // the picture being encoded, at the encoder's size
  int FrameNumber;
  std::int64_t PTS;      // µs
};

// The job's own handlers, set by the component.
using TCustomHookHandler = std::function<void(TCustomFFmpeg& sender, TBitmap24& bitmap, int frameNumber,
                                              std::int64_t pts, bool& update, bool& stopHook)>;
using TPreviewBitmapHandler =
    std::function<void(TCustomFFmpeg& sender, TBitmap24& bitmap, std::int64_t pts, int frameNumber)>;

}  // namespace quib
