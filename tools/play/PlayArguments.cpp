// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/play/PlayArguments.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>

#include "engine/runtime/NumberText.h"

namespace quib {
namespace {

// The value of an option that takes a number; raises when the text is none.
template <class T>
std::function<void(const std::string&)> NumberInto(const std::string& option, T& field) {
  return [option, &field](const std::string& text) {
    if (!ParseNumber(text, field)) throw std::invalid_argument(option + " takes a number, not '" + text + "'");
  };
}

// A window id as the X tools print it: decimal, or hexadecimal after "0x".
std::function<void(const std::string&)> WindowIdInto(unsigned long& field) {
  return [&field](const std::string& text) {
    const bool hex = text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"));
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    unsigned long parsed = 0;
    const auto [end, error] = std::from_chars(first, last, parsed, hex ? 16 : 10);
    if (text.empty() || error != std::errc() || end != last)
      throw std::invalid_argument("--window-id takes a window id, not '" + text + "'");
    field = parsed;
  };
}

}  // namespace

std::optional<TPlayArguments> ParsePlayArguments(int argc, char** argv, std::string& error) {
  TPlayArguments result;
  const std::map<std::string, bool*> flags = {{"--paused", &result.Paused},     {"--mute", &result.Mute},
                                              {"--no-audio", &result.NoAudio},  {"--no-video", &result.NoVideo},
                                              {"--no-display", &result.NoDisplay}};
  const std::map<std::string, std::function<void(const std::string&)>> values = {
      {"--start", NumberInto("--start", result.Start)},
      {"--volume", NumberInto("--volume", result.Volume)},
      {"--aspect", NumberInto("--aspect", result.Aspect)},
      {"--window-id", WindowIdInto(result.WindowId)},
      {"--snapshot", [&](const std::string& v) { result.Snapshot = v; }},
      {"--at", NumberInto("--at", result.SnapshotAt)},
  };
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      if (auto flag = flags.find(arg); flag != flags.end()) {
        *flag->second = true;
      } else if (auto value = values.find(arg); value != values.end()) {
        if (++i >= argc) throw std::invalid_argument(arg + " needs a value");
        value->second(argv[i]);
      } else if (arg.starts_with("--") || !result.File.empty()) {
        throw std::invalid_argument("unexpected argument: " + arg);
      } else {
        result.File = arg;
      }
    }
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  if (result.File.empty()) {
    error = "no file given";
    return std::nullopt;
  }
  return result;
}

}  // namespace quib
