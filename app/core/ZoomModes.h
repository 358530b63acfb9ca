// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How the source picture is fitted into the chosen frame size: stretched
// ("full"), letterboxed with black bars ("lbox"), cropped to 4:3 ("pan") or
// given black bars at its own size and then scaled ("center").

#include <string>

#include "engine/component/TaskOptions.h"

namespace quib {

struct TZoomInput {
  int Width, Height;              // the chosen frame size
  int SourceWidth, SourceHeight;
  int Left, Top, Right, Bottom;   // the item's crop margins
};

// Sets the frame size, display aspect and crop bands of the output options
// for the zoom mode and returns the video filter chain it needs (possibly
// empty). The output options' crop bands hold the item's margins, or 0.
std::string ApplyZoomMode(const std::string& mode, const TZoomInput& zoom, TOutputOptions& output);

}  // namespace quib
