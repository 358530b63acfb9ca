#include "tools/play/PlayArguments.h"

#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>

namespace quib {

std::optional<TPlayArguments> ParsePlayArguments(int argc, char** argv, std::string& error) {
  TPlayArguments result;
  const std::map<std::string, bool*> flags = {{"--paused", &result.Paused},     {"--mute", &result.Mute},
                                              {"--no-audio", &result.NoAudio},  {"--no-video", &result.NoVideo},
                                              {"--no-display", &result.NoDisplay}};
  const std::map<std::string, std::function<void(const std::string&)>> values = {
      {"--start", [&](const std::string& v) { result.Start = std::stod(v); }},
      {"--volume", [&](const std::string& v) { result.Volume = std::stoi(v); }},
      {"--aspect", [&](const std::string& v) { result.Aspect = std::stof(v); }},
      {"--window-id", [&](const std::string& v) { result.WindowId = std::stoul(v, nullptr, 0); }},
      {"--snapshot", [&](const std::string& v) { result.Snapshot = v; }},
      {"--at", [&](const std::string& v) { result.SnapshotAt = std::stod(v); }},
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
