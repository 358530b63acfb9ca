// SPDX-License-Identifier: GPL-2.0-or-later
// Presets: named lists of codec options, built in or read from a file.

#include <fstream>
#include <sstream>
#include <strings.h>

#include "engine/runtime/PathUtils.h"
#include "engine/runtime/TextFormat.h"
#include "engine/transcoder/BuiltinPresets.h"
#include "engine/transcoder/FFmpeg.h"

namespace quib {
namespace {

// A missing file throws. The whole file is read as raw bytes, so the caller has to deal with line
// ends.
std::string ReadPresetFile(const std::string& name) {
  if (!FileExists(name)) throw FFmpegException(Format("Preset \"%s\" not found", name.c_str()));
  std::ifstream file(name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

void TCustomFFmpeg::ApplyPreset(const std::string& optionName, const std::string& preset) {
  if (optionName.empty() || preset.empty()) return;
  std::string lookedUp = preset;
  std::optional<std::string> text;
  // Option names that start with 'f' skip the built-in presets, so the preset is only ever read as
  // a file path.
  if (optionName[0] != 'f') {
    text = BuiltinPreset(preset);
    if (!text) {
      // An unknown name is tried again as "<codec>-<preset>". For example, codec h264 and preset
      // fast give "h264-fast". The codec is the pending codec of the option's stream kind, or else
      // the pending subtitle codec.
      const std::string& named = Settings.Pending[StreamKindOfOption(optionName)].CodecName;
      const std::string& codec = named.empty() ? Settings.Pending[skSubtitle].CodecName : named;
      if (!codec.empty()) lookedUp = codec + "-" + preset;
      text = BuiltinPreset(lookedUp);
    }
  }
  if (!text) {
    // This is reset so that syntax errors name the file that was read.
    lookedUp = preset;
    text = ReadPresetFile(preset);
  }

  std::string lines = Trim(*text);
  // Turning CR into LF splits both CRLF and CR-only text into lines; the empty lines this makes
  // are skipped below.
  for (char& c : lines)
    if (c == '\r') c = '\n';
  std::istringstream stream(lines);
  for (std::string line; std::getline(stream, line);) {
    line = Trim(line);
    if (line.empty()) continue;
    const auto equals = line.find('=');
    const std::string key = equals == std::string::npos ? line : line.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    // A line with no '=' or with an empty side is rejected, for example "crf" or "crf=".
    if (key.empty() || value.empty())
      throw FFmpegException(Format("%s: Invalid syntax: \"%s\"", lookedUp.c_str(), line.c_str()));
    // Keys are matched without regard to case. Any key other than the three codec keys must be
    // accepted by SetLibraryOption.
    if (strcasecmp(key.c_str(), "vcodec") == 0)
      SetCodecName(skVideo, value);
    else if (strcasecmp(key.c_str(), "acodec") == 0)
      SetCodecName(skAudio, value);
    else if (strcasecmp(key.c_str(), "scodec") == 0)
      SetCodecName(skSubtitle, value);
    else if (!SetLibraryOption(key, value))
      throw FFmpegException(Format("%s: Invalid option or argument: \"%s\", parsed as \"%s\" = \"%s\"",
                                   lookedUp.c_str(), line.c_str(), key.c_str(), value.c_str()));
  }
}

}  // namespace quib
