// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A video filter graph with one input and one output: frames go in at the
// source ("buffer"), come out at the sink ("buffersink", limited to one pixel
// format). Used for the job's crop, scale and user filters, and for
// deinterlacing.

#include <string>

#include "engine/runtime/LibraryHandles.h"

namespace quib {

struct TFrameFilterInput {
  int Width, Height;
  AVPixelFormat PixelFormat;
  AVRational TimeBase;
  AVRational SampleAspect;
};

class TFrameFilter {
public:
  TFrameFilter() = default;
  TFrameFilter(const TFrameFilter&) = delete;
  TFrameFilter& operator=(const TFrameFilter&) = delete;

  // Builds source -> description -> sink; an empty description joins them.
  // Returns 0 or a negative library error; error names what failed.
  int Configure(const TFrameFilterInput& input, const std::string& description, AVPixelFormat output,
                const std::string& scalerFlags, std::string& error);
  bool IsConfigured() const { return Graph != nullptr; }

  // Pushes a frame (null: the end); the graph takes a new reference.
  int Push(AVFrame* frame);
  // Takes the next filtered frame; false when none is ready (or at the end).
  bool Pull(AVFrame* frame);

  const AVFilterLink* OutputLink() const;

private:
  TFilterGraphPtr Graph;
  AVFilterContext* Source = nullptr;
  AVFilterContext* Sink = nullptr;
};

}  // namespace quib
