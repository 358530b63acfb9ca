// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/play/PlayArguments.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>

#include "engine/runtime/NumberText.h"

namespace quib {

// Every name the parser takes must appear here; PlayOptionNames lists those names so the help can
// be checked against them.
const char kPlayUsage[] =
    "Usage: quib-play [OPTION]... FILE\n"
    "Play FILE the way the converter's preview does and print what the player reports:\n"
    "the file's duration and picture size, a line per state (psPlay, psPause, psResume,\n"
    "psStep, psStop, psEnd) and the position at most once a second.\n"
    "\n"
    "Playing:\n"
    "      --paused                 open paused on the first picture\n"
    "      --start SECONDS          start at SECONDS\n"
    "      --volume N               volume 0..128 (default 128)\n"
    "      --mute                   start muted\n"
    "      --aspect R               show the picture with the aspect ratio R (for\n"
    "                               example 1.778); 0 keeps the file's own\n"
    "      --no-audio               play without sound\n"
    "      --no-video               play without picture\n"
    "      --no-display             decode without showing a window\n"
    "      --window-id XID          draw into the X window XID (decimal, or hexadecimal\n"
    "                               after 0x, as the X tools print it)\n"
    "\n"
    "Snapshot:\n"
    "      --snapshot FILE.bmp      write the picture shown at --at as a BMP file, then exit\n"
    "      --at SECONDS             the time of the snapshot (default 0)\n"
    "\n"
    "Other:\n"
    "      --help                   print this help and exit\n"
    "      --version                print the version and the licence and exit\n"
    "\n"
    "Keys in the player's window:\n"
    "  space        pause or resume\n"
    "  s            step one picture\n"
    "  Left, Right  seek 10 seconds back or forward\n"
    "  Home         seek to the start\n"
    "  m            mute or unmute\n"
    "  9, 0         volume down or up\n"
    "  q, Esc       quit\n"
    "\n"
    "Without a display or sound card, set SDL_VIDEODRIVER=dummy and\n"
    "SDL_AUDIODRIVER=dummy.\n"
    "\n"
    "Exit status:\n"
    "  0  played to the end or quit, or the snapshot was written\n"
    "  1  the file cannot be played, or no snapshot could be taken\n"
    "  2  usage error, or the media libraries cannot be bound\n"
    "\n"
    "Examples:\n"
    "  $ quib-play clip.mkv\n"
    "  $ quib-play --start 30 --volume 64 holiday.mp4\n"
    "  $ quib-play --snapshot still.bmp --at 12.5 clip.mkv\n";

namespace {

// The value of an option that takes a number; raises when the text is none.
template <class T>
std::function<void(const std::string&)> NumberInto(const std::string& option, T& field) {
  // The setter keeps field by reference, so the TPlayArguments it points into must outlive it;
  // text that is not a number throws, and ParsePlayArguments turns that into its error message.
  return [option, &field](const std::string& text) {
    if (!ParseNumber(text, field)) throw std::invalid_argument(option + " takes a number, not '" + text + "'");
  };
}

// A window id as the X tools print it: decimal, or hexadecimal after "0x".
std::function<void(const std::string&)> WindowIdInto(unsigned long& field) {
  return [&field](const std::string& text) {
    // More than two characters are needed for hex, so "0x" alone is parsed as decimal and fails at
    // the 'x'.
    const bool hex = text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"));
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    unsigned long parsed = 0;
    // from_chars takes no sign or prefix, so "-1" fails, and a value too large for unsigned long
    // gives an error as well; "0x1a00003" parses in base 16 to 27262979.
    const auto [end, error] = std::from_chars(first, last, parsed, hex ? 16 : 10);
    // The field is set only after the whole text parsed, so a bad id leaves the default 0 in
    // place.
    if (text.empty() || error != std::errc() || end != last)
      throw std::invalid_argument("--window-id takes a window id, not '" + text + "'");
    field = parsed;
  };
}

using TValueSetter = std::function<void(const std::string&)>;

// The options of the command line, each bound to the field of result it sets.
struct TOptionTable {
  // Options that take no value; each points at the bool it sets to true.
  std::map<std::string, bool*> Flags;
  // Options that take the next argument, each with the setter that checks and stores it.
  std::map<std::string, TValueSetter> Values;
};

// The table holds addresses inside result, so it is valid only while result lives; both callers
// keep result in scope for the table's whole use.
TOptionTable OptionsInto(TPlayArguments& result) {
  TOptionTable table;
  table.Flags = {{"--paused", &result.Paused},       {"--mute", &result.Mute},
                 {"--no-audio", &result.NoAudio},    {"--no-video", &result.NoVideo},
                 {"--no-display", &result.NoDisplay}, {"--help", &result.Help},
                 {"--version", &result.Version}};
  table.Values = {
      {"--start", NumberInto("--start", result.Start)},
      {"--volume", NumberInto("--volume", result.Volume)},
      {"--aspect", NumberInto("--aspect", result.Aspect)},
      {"--window-id", WindowIdInto(result.WindowId)},
      {"--snapshot", [&result](const std::string& v) { result.Snapshot = v; }},
      {"--at", NumberInto("--at", result.SnapshotAt)},
  };
  return table;
}

}  // namespace

// Binds the table to a throwaway TPlayArguments only to read its keys; names come out in map
// order, flags before values.
std::vector<std::string> PlayOptionNames() {
  TPlayArguments unused;
  const TOptionTable table = OptionsInto(unused);
  std::vector<std::string> names;
  for (const auto& [name, field] : table.Flags) names.push_back(name);
  for (const auto& [name, setter] : table.Values) names.push_back(name);
  return names;
}

// One pass over argv: a flag sets its bool, a value option takes the next argument, and the first
// other word becomes File; a repeated value option keeps its last value.
std::optional<TPlayArguments> ParsePlayArguments(int argc, char** argv, std::string& error) {
  TPlayArguments result;
  const TOptionTable table = OptionsInto(result);
  const auto& flags = table.Flags;
  const auto& values = table.Values;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      if (auto flag = flags.find(arg); flag != flags.end()) {
        *flag->second = true;
      } else if (auto value = values.find(arg); value != values.end()) {
        // Advancing i consumes the value, so a value that starts with "--" is still taken as the
        // value; an option with no value after it fails.
        if (++i >= argc) throw std::invalid_argument(arg + " needs a value");
        value->second(argv[i]);
      } else if (arg.starts_with("--") || !result.File.empty()) {
        // A second file or an unknown "--" option lands here; "quib-play a.mkv b.mkv" fails with
        // "unexpected argument: b.mkv".
        throw std::invalid_argument("unexpected argument: " + arg);
      } else {
        result.File = arg;
      }
    }
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  // Help or version alone needs no file, since main prints them and exits before playing.
  if (result.File.empty() && !result.Help && !result.Version) {
    error = "no file given";
    return std::nullopt;
  }
  return result;
}

}  // namespace quib
