// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The video thread's filter graph: decoded frames in, planar YUV 4:2:0 out,
// scaled with bicubic filtering when the format needs converting. Rebuilt
// when the decoded size or format changes. Video thread only.

#include "engine/runtime/LibraryHandles.h"

namespace quib {

class TVideoFilter {
public:
  // Sends a decoded frame in (taking its reference); false when the graph cannot be made.
  bool Push(AVFrame* frame, AVRational timeBase, AVRational sampleAspect);
  // 1 a frame came out, 0 none yet, < 0 error.
  int Pull(AVFrame* frame);

private:
  bool Build(const AVFrame& frame, AVRational timeBase, AVRational sampleAspect);

  TFilterGraphPtr Graph;
  AVFilterContext* Source = nullptr;
  AVFilterContext* Sink = nullptr;
  int Width = 0, Height = 0, Format = -1;
};

}  // namespace quib
