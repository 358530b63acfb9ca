#pragma once
// quib-convert's command line.
//
//   quib-convert [--format CODE] [--output-dir DIR] [--start SECONDS] [--length SECONDS]
//                [--crop TOP,BOTTOM,LEFT,RIGHT] [--brightness N] [--contrast N] [--saturation N]
//                [--exposure N] [--text-watermark TEXT] [--image-watermark FILE.bmp]
//                [--threads N] [--jobs N] [--list-formats] [--yes|--no] FILE...

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quib {

struct TConvertArguments {
  std::optional<int> FormatCode;
  std::string OutputDir;
  std::optional<double> Start, Length;  // seconds
  std::optional<std::array<int, 4>> Crop;  // top, bottom, left, right
  std::optional<int> Brightness, Contrast, Saturation, Exposure;
  std::string TextWatermark;
  std::string ImageWatermark;
  std::optional<int> Threads;  // codec threads per file, 0 automatic
  std::optional<int> Jobs;     // files at once
  bool ListFormats = false;
  bool Yes = true;  // the answer to questions
  std::vector<std::string> Files;
};

// Null on a usage error.
std::optional<TConvertArguments> ParseConvertArguments(const std::vector<std::string>& arguments);

extern const char kConvertUsage[];

}  // namespace quib
