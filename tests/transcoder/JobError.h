// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A transcoder run on this thread, for the run tests.

#include <exception>
#include <string>

#include "engine/transcoder/FFmpeg.h"

namespace quib::test {

// The error text of the run, or "" when it succeeded.
inline std::string TranscodeError(TCustomFFmpeg& job) {
  try {
    job.Transcode();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace quib::test
