// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/convert/ConvertArguments.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>

#include "engine/runtime/NumberText.h"

namespace quib {

// An option added to OptionsInto or kRunChoiceOptions needs its line here too, since
// ConvertOptionNames reports every key of those tables.
const char kConvertUsage[] =
    "Usage: quib-convert [OPTION]... FILE...\n"
    "  or:  quib-convert --list-formats [--verbose]\n"
    "Convert each FILE (of a folder: the media files in it and its subfolders) into the\n"
    "output format selected in the converter, with the converter's settings. Each file\n"
    "gets a line: OK, FAILED with the reason, STOPPED, NOT CONVERTED or SKIPPED.\n"
    "\n"
    "Format and output:\n"
    "      --format CODE            convert into the format CODE (see --list-formats)\n"
    "      --output-dir DIR         write into DIR, the only folder the run touches\n"
    "      --list-formats           list the formats that can run here, by code\n"
    "      --verbose                with --list-formats: each format's choices too\n"
    "\n"
    "This run's own choices (the settings file is left as it is):\n"
    "      --size WxH               frame size, or \"as source\"\n"
    "      --zoom MODE              fitting to the frame size: full, lbox, pan or center\n"
    "      --video-bitrate KBPS     video bit rate in kbit/s, or \"as source\"\n"
    "      --frame-rate R           frames per second, or \"as source\"\n"
    "      --video-encoder NAME     video encoder (names: --list-formats --verbose)\n"
    "      --audio-bitrate KBPS     audio bit rate in kbit/s, or \"as source\"\n"
    "      --sample-rate HZ         sample rate, or \"as source\"\n"
    "      --channels N             1 or 2 channels, or \"as source\"\n"
    "      --volume PERCENT         sound volume, 100 unchanged\n"
    "      --audio-encoder NAME     audio encoder (names: --list-formats --verbose)\n"
    "  Each must be one the format offers (--list-formats --verbose lists them).\n"
    "\n"
    "Trim, crop, colour and watermarks, for every file:\n"
    "      --start SECONDS          start converting at SECONDS\n"
    "      --length SECONDS         convert SECONDS from the start\n"
    "      --crop T,B,L,R           cut T, B, L and R pixels from the top, bottom, left\n"
    "                               and right edges\n"
    "      --brightness N           from 0 to 512, 255 unchanged\n"
    "      --contrast N             from -100 to 100, 0 unchanged\n"
    "      --saturation N           from 0 to 512, 255 unchanged\n"
    "      --exposure N             from -255 to 512, 0 unchanged\n"
    "      --text-watermark TEXT    write TEXT at the top left of the whole video\n"
    "      --image-watermark FILE   lay the picture FILE (BMP, PNG or JPEG) at the top\n"
    "                               left of the whole video\n"
    "\n"
    "Run:\n"
    "      --threads N              codec threads per file, 0 every core (default: the\n"
    "                               converter's choice, or an equal share of the cores\n"
    "                               with --jobs)\n"
    "      --jobs N                 convert up to N files at once (default 1)\n"
    "      --yes                    answer yes to the converter's questions (default)\n"
    "      --no                     answer no to them\n"
    "      --help                   print this help and exit\n"
    "      --version                print the version and the licence and exit\n"
    "\n"
    "Exit status:\n"
    "  0  every file converted\n"
    "  1  a file failed or was not converted, or the run was stopped\n"
    "  2  usage error, also a format or choice that cannot be used\n"
    "\n"
    "Examples:\n"
    "  $ quib-convert --list-formats\n"
    "  $ quib-convert --format 103 --output-dir ~/converted a.avi b.mov\n"
    "  $ quib-convert --format 300 --size 1280x720 --zoom lbox holiday.mov\n"
    "  $ quib-convert --format 301 --jobs 2 --start 10 --length 30 ~/clips\n";

namespace {

// Upper bounds for --threads (0 to 256) and --jobs (1 to 64); a value outside them makes parsing
// fail.
constexpr int kMostThreads = 256;
constexpr int kMostJobs = 64;

// Serves both the parser, where each entry becomes a value option, and RunChoiceOption. Being a
// std::map, it iterates in TRunChoice order, not in this written order.
const std::map<TRunChoice, const char*> kRunChoiceOptions = {
    {rcVideoSize, "--size"},           {rcZoom, "--zoom"},
    {rcVideoBitRate, "--video-bitrate"}, {rcFrameRate, "--frame-rate"},
    {rcAudioBitRate, "--audio-bitrate"}, {rcSampleRate, "--sample-rate"},
    {rcChannels, "--channels"},        {rcVolume, "--volume"},
    {rcVideoEncoder, "--video-encoder"}, {rcAudioEncoder, "--audio-encoder"},
};

// Seconds from 0 up to the longest duration a conversion item holds.
bool ReadSeconds(const std::string& text, double& value) {
  // Negative values and anything above INT32_MAX seconds are rejected, as is text ParseNumber
  // refuses.
  constexpr double kLongest = INT32_MAX;
  return ParseNumber(text, value) && value >= 0 && value <= kLongest;
}

// Reads exactly four comma-separated non-negative integers: "10,20,0,5" gives top 10, bottom 20,
// left 0, right 5. On failure bands may be partly written, which is why the caller copies it only
// after success.
bool ReadCrop(const std::string& text, std::array<int, 4>& bands) {
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const auto comma = text.find(',', start);
    // The first three fields must end at a comma and the fourth must not: "1,2,3" fails at i = 2,
    // and "1,2,3,4,5" fails at i = 3 because a comma is still found.
    if ((i < 3) != (comma != std::string::npos)) return false;
    if (!ParseNumber(text.substr(start, comma - start), bands[i]) || bands[i] < 0) return false;
    // After the fourth field comma is npos and npos + 1 wraps to 0, but the loop ends there, so
    // start is not read again.
    start = comma + 1;
  }
  return true;
}

}  // namespace

// std::map::at throws std::out_of_range for a choice that has no entry in kRunChoiceOptions.
const char* RunChoiceOption(TRunChoice choice) { return kRunChoiceOptions.at(choice); }

namespace {

using TSetter = std::function<bool(const std::string&)>;

// The options of the command line, each bound to the field of result it sets.
struct TOptionTable {
  // Options followed by a value; a setter returning false makes the whole parse a usage error.
  std::map<std::string, TSetter> WithValue;
  // Options without a value.
  std::map<std::string, std::function<void()>> Switches;
};

// Every setter keeps a reference into result, so the table must not outlive it.
// ParseConvertArguments binds it to its local result, and ConvertOptionNames binds it to a
// throwaway.
TOptionTable OptionsInto(TConvertArguments& result) {
  // Sets the field only when the text parses and lies in [lowest, highest], with the full int
  // range as the default. A given option overwrites an earlier one: "--jobs 2 --jobs 4" leaves 4.
  const auto integer = [](std::optional<int>& field, int lowest = INT32_MIN, int highest = INT32_MAX) {
    return [&field, lowest, highest](const std::string& text) {
      int value = 0;
      if (!ParseNumber(text, value) || value < lowest || value > highest) return false;
      field = value;
      return true;
    };
  };
  // As integer, for seconds checked by ReadSeconds.
  const auto seconds = [](std::optional<double>& field) {
    return [&field](const std::string& text) {
      double value = 0;
      if (!ReadSeconds(text, value)) return false;
      field = value;
      return true;
    };
  };
  // Assigns first and then rejects an empty value. The field is already overwritten by then, but a
  // false return discards the whole result.
  const auto text = [](std::string& field) {
    return [&field](const std::string& value) { return !(field = value).empty(); };
  };
  TOptionTable table;
  table.WithValue = {
      {"--format", integer(result.FormatCode)},
      {"--output-dir", text(result.OutputDir)},
      {"--start", seconds(result.Start)},
      {"--length", seconds(result.Length)},
      {"--crop", [&result](const std::string& value) {
         // Parsed into a local array so that Crop is set only when all four bands are valid.
         std::array<int, 4> bands{};
         if (!ReadCrop(value, bands)) return false;
         result.Crop = bands;
         return true;
       }},
      {"--brightness", integer(result.Brightness, 0, 512)},
      {"--contrast", integer(result.Contrast, -100, 100)},
      {"--saturation", integer(result.Saturation, 0, 512)},
      {"--exposure", integer(result.Exposure, -255, 512)},
      {"--text-watermark", text(result.TextWatermark)},
      {"--image-watermark", text(result.ImageWatermark)},
      {"--threads", integer(result.Threads, 0, kMostThreads)},
      {"--jobs", integer(result.Jobs, 1, kMostJobs)},
  };
  // Each run choice becomes a value option that stores its text as given. Any non-empty text is
  // accepted at this point. The init-capture copies the structured binding, which a lambda cannot
  // capture directly before C++20.
  for (const auto& [choice, option] : kRunChoiceOptions)
    table.WithValue[option] = [&result, choice = choice](const std::string& value) {
      return !(result.RunChoices[choice] = value).empty();
    };
  // --yes and --no write the same field, so whichever comes last wins.
  table.Switches = {
      {"--list-formats", [&result] { result.ListFormats = true; }},
      {"--verbose", [&result] { result.Verbose = true; }},
      {"--help", [&result] { result.Help = true; }},
      {"--version", [&result] { result.Version = true; }},
      {"--yes", [&result] { result.Yes = true; }},
      {"--no", [&result] { result.Yes = false; }},
  };
  return table;
}

}  // namespace

// The table is built only to read its keys. The names come out sorted within each map, value
// options first and then switches.
std::vector<std::string> ConvertOptionNames() {
  TConvertArguments unused;
  const TOptionTable table = OptionsInto(unused);
  std::vector<std::string> names;
  for (const auto& [name, setter] : table.WithValue) names.push_back(name);
  for (const auto& [name, action] : table.Switches) names.push_back(name);
  return names;
}

// Switches are looked up before value options. An unknown argument starting with "--" is a usage
// error. Every other argument, including "-" or "-x", is taken as a file.
std::optional<TConvertArguments> ParseConvertArguments(const std::vector<std::string>& arguments) {
  TConvertArguments result;
  const TOptionTable table = OptionsInto(result);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (const auto on = table.Switches.find(argument); on != table.Switches.end()) {
      on->second();
    } else if (const auto setter = table.WithValue.find(argument); setter != table.WithValue.end()) {
      // The next argument is always consumed as the value, even if it looks like an option:
      // "--output-dir --help" sets OutputDir to "--help". A value option with nothing after it
      // fails.
      if (i + 1 >= arguments.size() || !setter->second(arguments[++i])) return std::nullopt;
    } else if (argument.rfind("--", 0) == 0) {
      return std::nullopt;
    } else {
      result.Files.push_back(argument);
    }
  }
  // Without files, one of --list-formats, --help or --version must be given, so "--verbose" alone
  // is a usage error.
  if (result.Files.empty() && !result.ListFormats && !result.Help && !result.Version) return std::nullopt;
  return result;
}

}  // namespace quib
