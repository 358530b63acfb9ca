// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/convert/ConvertArguments.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>

#include "engine/runtime/NumberText.h"

namespace quib {

const char kConvertUsage[] =
    "Usage: quib-convert [--format CODE] [--output-dir DIR] [--start SECONDS] [--length SECONDS]\n"
    "                    [--crop TOP,BOTTOM,LEFT,RIGHT] [--brightness N] [--contrast N] [--saturation N]\n"
    "                    [--exposure N] [--text-watermark TEXT] [--image-watermark FILE.bmp]\n"
    "                    [--size WxH|\"as source\"] [--zoom full|lbox|pan|center]\n"
    "                    [--video-bitrate KBPS] [--frame-rate R] [--video-encoder NAME]\n"
    "                    [--audio-bitrate KBPS] [--sample-rate HZ] [--channels N] [--volume PERCENT]\n"
    "                    [--audio-encoder NAME] [--threads N] [--jobs N] [--list-formats [--verbose]]\n"
    "                    [--yes|--no] FILE...\n"
    "       quib-convert --help | --version\n"
    "Converts each FILE into the selected format (or --format CODE, see --list-formats).\n"
    "The choices from --size to --audio-encoder apply to this run only; each must be one the\n"
    "format offers (--list-formats --verbose lists them; encoders by the names shown there).\n"
    "Colour: brightness and saturation 0..512 (255 unchanged), contrast -100..100 and\n"
    "exposure -255..512 (0 unchanged). --yes/--no answers the converter's questions.\n"
    "--threads: codec threads per file (0 every core; default: the settings' choice, or\n"
    "an equal share of the cores with --jobs). --jobs: files converted at once (default 1).\n"
    "Exit codes: 0 every file converted, 1 a file failed or the run was stopped, 2 usage.\n";

namespace {

constexpr int kMostThreads = 256;
constexpr int kMostJobs = 64;

const std::map<TRunChoice, const char*> kRunChoiceOptions = {
    {rcVideoSize, "--size"},           {rcZoom, "--zoom"},
    {rcVideoBitRate, "--video-bitrate"}, {rcFrameRate, "--frame-rate"},
    {rcAudioBitRate, "--audio-bitrate"}, {rcSampleRate, "--sample-rate"},
    {rcChannels, "--channels"},        {rcVolume, "--volume"},
    {rcVideoEncoder, "--video-encoder"}, {rcAudioEncoder, "--audio-encoder"},
};

// Seconds from 0 up to the longest duration a conversion item holds.
bool ReadSeconds(const std::string& text, double& value) {
  constexpr double kLongest = INT32_MAX;
  return ParseNumber(text, value) && value >= 0 && value <= kLongest;
}

bool ReadCrop(const std::string& text, std::array<int, 4>& bands) {
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const auto comma = text.find(',', start);
    if ((i < 3) != (comma != std::string::npos)) return false;
    if (!ParseNumber(text.substr(start, comma - start), bands[i]) || bands[i] < 0) return false;
    start = comma + 1;
  }
  return true;
}

}  // namespace

const char* RunChoiceOption(TRunChoice choice) { return kRunChoiceOptions.at(choice); }

std::optional<TConvertArguments> ParseConvertArguments(const std::vector<std::string>& arguments) {
  TConvertArguments result;
  using TSetter = std::function<bool(const std::string&)>;
  const auto integer = [](std::optional<int>& field, int lowest = INT32_MIN, int highest = INT32_MAX) {
    return [&field, lowest, highest](const std::string& text) {
      int value = 0;
      if (!ParseNumber(text, value) || value < lowest || value > highest) return false;
      field = value;
      return true;
    };
  };
  const auto seconds = [](std::optional<double>& field) {
    return [&field](const std::string& text) {
      double value = 0;
      if (!ReadSeconds(text, value)) return false;
      field = value;
      return true;
    };
  };
  std::map<std::string, TSetter> withValue = {
      {"--format", integer(result.FormatCode)},
      {"--output-dir", [&](const std::string& text) { return !(result.OutputDir = text).empty(); }},
      {"--start", seconds(result.Start)},
      {"--length", seconds(result.Length)},
      {"--crop", [&](const std::string& text) {
         std::array<int, 4> bands{};
         if (!ReadCrop(text, bands)) return false;
         result.Crop = bands;
         return true;
       }},
      {"--brightness", integer(result.Brightness, 0, 512)},
      {"--contrast", integer(result.Contrast, -100, 100)},
      {"--saturation", integer(result.Saturation, 0, 512)},
      {"--exposure", integer(result.Exposure, -255, 512)},
      {"--text-watermark", [&](const std::string& text) { return !(result.TextWatermark = text).empty(); }},
      {"--image-watermark", [&](const std::string& text) { return !(result.ImageWatermark = text).empty(); }},
      {"--threads", integer(result.Threads, 0, kMostThreads)},
      {"--jobs", integer(result.Jobs, 1, kMostJobs)},
  };
  for (const auto& [choice, option] : kRunChoiceOptions)
    withValue[option] = [&result, choice = choice](const std::string& text) {
      return !(result.RunChoices[choice] = text).empty();
    };
  const std::map<std::string, bool*> switches = {
      {"--list-formats", &result.ListFormats}, {"--verbose", &result.Verbose},
      {"--help", &result.Help},                {"--version", &result.Version},
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (const auto on = switches.find(argument); on != switches.end()) {
      *on->second = true;
    } else if (argument == "--yes" || argument == "--no") {
      result.Yes = argument == "--yes";
    } else if (const auto setter = withValue.find(argument); setter != withValue.end()) {
      if (i + 1 >= arguments.size() || !setter->second(arguments[++i])) return std::nullopt;
    } else if (argument.rfind("--", 0) == 0) {
      return std::nullopt;
    } else {
      result.Files.push_back(argument);
    }
  }
  if (result.Files.empty() && !result.ListFormats && !result.Help && !result.Version) return std::nullopt;
  return result;
}

}  // namespace quib
