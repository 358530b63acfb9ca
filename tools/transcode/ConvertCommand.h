// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// quib-transcode's converting mode: inputs and outputs with their option
// lists, converted as one task of the conversion component on a worker
// thread, with a progress line on stderr.
//
//   quib-transcode [-v LEVEL] { [-I OPTIONS] -i INPUT }... { [-O OPTIONS] -o OUTPUT [--join] }... [--preview]

#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/FFmpegLogger.h"

namespace quib {

struct TConvertFile {
  std::string Options;  // option-list text
  std::string Name;
  bool Join = false;
};

struct TConvertCommand {
  std::optional<TLogLevel> LogLevel;  // -v: a level name or a library level number
  bool Preview = false;  // show the picture being encoded
  std::vector<TConvertFile> Inputs;
  std::vector<TConvertFile> Outputs;
};

// Null on a usage error.
std::optional<TConvertCommand> ParseConvertCommand(const std::vector<std::string>& arguments);

// Exit code: 0 converted, 1 failed or stopped (message on stderr).
int RunConvertCommand(const TConvertCommand& command);

}  // namespace quib
