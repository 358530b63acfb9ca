// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The clips the prober's tests describe, and helpers to look at its text.

#include <string>
#include <vector>

#include "tests/support/MediaFactory.h"

namespace quib::test {

// MP4 with MPEG-4 video and AAC audio, file tags and a language per stream.
TClipSpec TaggedMp4();
// MPEG-TS with MPEG-2 video at 29.97 frames per second and MP2 audio whose
// only tag is its language.
TClipSpec BroadcastTs();

// The lines of a text whose every line ends with CR LF; a line without
// its CR LF fails the test.
std::vector<std::string> TextLines(const std::string& text);

}  // namespace quib::test
