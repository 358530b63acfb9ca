// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// quib-convert's command line. kConvertUsage is its help text and the source
// of its manual page: an option the parser takes and the help does not name
// fails the test of the program texts.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/RunChoices.h"

namespace quib {

struct TConvertArguments {
  std::optional<int> FormatCode;
  std::string OutputDir;
  std::optional<double> Start, Length;  // seconds
  std::optional<std::array<int, 4>> Crop;  // top, bottom, left, right
  std::optional<int> Brightness, Contrast, Saturation, Exposure;
  std::string TextWatermark;
  std::string ImageWatermark;
  std::map<TRunChoice, std::string> RunChoices;  // this run's own choices, as given
  std::optional<int> Threads;  // codec threads per file, 0 automatic
  std::optional<int> Jobs;     // files at once
  bool ListFormats = false;
  bool Verbose = false;  // --list-formats also prints each format's choices
  bool Help = false, Version = false;
  bool Yes = true;  // the answer to questions
  std::vector<std::string> Files;
};

// Null on a usage error.
std::optional<TConvertArguments> ParseConvertArguments(const std::vector<std::string>& arguments);

extern const char kConvertUsage[];

// Every option the parser takes ("--format", ...).
std::vector<std::string> ConvertOptionNames();

// The option that sets a run choice ("--size", ...).
const char* RunChoiceOption(TRunChoice choice);

}  // namespace quib
