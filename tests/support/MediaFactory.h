// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The clips of the tests: the clip maker's clips, made once per test run.

#include <string>

#include "tools/clipmaker/ClipMaker.h"
#include "tools/clipmaker/ClipPicture.h"

namespace quib::test {

using clip::BoxLeft;
using clip::BoxTop;
using clip::kBoxSize;
using clip::MakeClip;
using clip::TClipSpec;
using clip::TestPixel;
using clip::TestSample;
using clip::TRgb;

// The test clip of the given length, with or without picture and sound.
TClipSpec ClipWith(double seconds, bool video, bool audio);
// The test clip of the given length and picture size, with sound.
TClipSpec SizedClip(double seconds, int width, int height);

// A clip made once per test run and shared by every test of the process,
// in TempDir(), named after its settings; extension picks the container.
std::string Fixture(const TClipSpec& spec, const std::string& extension);

// A folder of the process's own, removed when the process ends (kept when
// the environment variable QUIB_KEEP_TEST_FILES is set).
const std::string& TempDir();

}  // namespace quib::test
