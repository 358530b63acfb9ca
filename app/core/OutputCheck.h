// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A converted file read back before it counts as converted: it must open,
// hold the streams its format promises and last as long as its source (or
// trim). A run that reports success for an empty or cut-short file would be
// lying to the user.

#include <cstdint>
#include <string>

#include "engine/component/TaskOptions.h"

namespace quib {

class TAVProbe;

struct TExpectedOutput {
  bool Video = false;
  bool Audio = false;
  std::int64_t DurationUs = -1;  // -1: not known, not checked
};

// What a task's output should hold, from its opened source and the task's records.
TExpectedOutput ExpectedOutputOf(TAVProbe& source, const TInputOptions& input, const TOutputOptions& output);

// The longest a length may differ from the expected one: 2 %, at least 1 s.
std::int64_t DurationToleranceUs(std::int64_t expectedUs);

// Empty when the file holds what is expected; else why not, as
// "output lasts 0.8 s, expected 4.0 s".
std::string OutputProblem(const std::string& file, const TExpectedOutput& expected);

}  // namespace quib
