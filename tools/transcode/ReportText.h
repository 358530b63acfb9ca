// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The text quib-transcode shows for a progress report.

#include <string>

#include "engine/component/DEVevuzUZU.h"

namespace quib {

// Percentage (and, withBar, the bar) when the total duration is known, frames
// per second with video, size, bit rate and time reached.
std::string ProgressText(const TProgressInfo& info, bool withBar);

}  // namespace quib
