// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/LegacyOptions.h"

#include <map>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// A bit of "flags" or "flags2" that became an option of its own.
struct TMovedFlag {
  const char* Flag;
  const char* Option;
  const char* WhenSet;
  const char* WhenCleared;
};

const TMovedFlag kMovedFlags[] = {
    {"trell", "trellis", "1", "0"},
    {"naq", "mpv_flags", "+naq", "-naq"},
    {"qprd", "mpv_flags", "+qp_rd", "-qp_rd"},
    {"cbp", "mpv_flags", "+cbp_rd", "-cbp_rd"},
    {"mv0", "mpv_flags", "+mv0", "-mv0"},
    {"obmc", "obmc", "1", "0"},
    {"part", "data_partitioning", "1", "0"},
    {"alt", "alternate_scan", "1", "0"},
    {"umv", "umv", "1", "0"},
    {"aiv", "aiv", "1", "0"},
    {"slice", "structured_slices", "1", "0"},
    {"scan_offset", "scan_offset", "1", "0"},
    {"gmc", "gmc", "1", "0"},
    {"closedgop", "flags", "+cgop", "-cgop"},
};

const TMovedFlag kMovedFlags2[] = {
    {"bpyramid", "b-pyramid", "normal", "none"},
    {"wpred", "weightb", "1", "0"},
    {"mixed_refs", "mixed-refs", "1", "0"},
    {"dct8x8", "8x8dct", "1", "0"},
    {"fastpskip", "fast-pskip", "1", "0"},
    {"mbtree", "mbtree", "1", "0"},
    {"aud", "aud", "1", "0"},
    {"psy", "psy", "1", "0"},
    {"ssim", "ssim", "1", "0"},
    {"skiprd", "mpv_flags", "+skip_rd", "-skip_rd"},
    {"intra_vlc", "intra_vlc", "1", "0"},
    {"non_linear_q", "non_linear_quant", "1", "0"},
    {"drop_frame_timecode", "drop_frame_timecode", "1", "0"},
    {"bit_reservoir", "reservoir", "1", "0"},
};

// Bits that no longer exist and have no successor: dropped.
const char* const kObsoleteFlags[] = {"emu_edge", "extern_huff", "input_preserved", "brdo", "sgop"};

// Option names that were renamed, values unchanged. A plain "b" was the video
// bit rate; the codec option "b" now serves audio too, so it goes through
// "vb", which sets "b" on the video defaults only.
const std::map<std::string, std::string> kRenamedOptions = {
    {"directpred", "direct-pred"},
    {"cqp", "qp"},
    {"b", "vb"},
};

// Motion-estimation method names of the older generation, in libx264's terms.
const std::map<std::string, std::string> kMotionMethods = {
    {"dia", "dia"}, {"hex", "hex"}, {"umh", "umh"},  {"esa", "esa"},   {"tesa", "tesa"},
    {"epzs", "dia"}, {"full", "esa"}, {"zero", "dia"}, {"x1", "dia"}, {"log", "hex"}, {"phods", "hex"},
};

// Encoders of the older build that this build lacks or has only as an
// experimental one, and their closest successor.
const std::map<std::string, std::string> kEncoderSuccessors = {
    {"libfaac", "aac"},          {"libvo_aacenc", "aac"},      {"libaacplus", "aac"},
    {"libfdk_aac", "aac"},       {"libopencore_amrnb", "aac"}, {"libopencore_amrwb", "aac"},
    {"libvo_amrwbenc", "aac"},   {"libxvid", "mpeg4"},         {"libmp3lame", "libshine"},
    {"vorbis", "libvorbis"},     {"libdirac", "mpeg4"},        {"libschroedinger", "mpeg4"},
};

struct TFlagToken {
  char Sign;  // '+', '-', or 0 for a bare name
  std::string Name;
};

std::vector<TFlagToken> SplitFlags(const std::string& value) {
  std::vector<TFlagToken> tokens;
  for (std::size_t i = 0; i < value.size();) {
    char sign = 0;
    if (value[i] == '+' || value[i] == '-') sign = value[i++];
    const std::size_t end = value.find_first_of("+-", i);
    tokens.push_back({sign, value.substr(i, end == std::string::npos ? std::string::npos : end - i)});
    i = end == std::string::npos ? value.size() : end;
  }
  return tokens;
}

// Adds value to the pair named option, appending to it when it is a flag set.
void AddPair(TOptionPairs& pairs, const std::string& option, const std::string& value) {
  const bool flagSet = !value.empty() && (value[0] == '+' || value[0] == '-');
  for (auto& pair : pairs)
    if (pair.first == option && flagSet) {
      pair.second += value;
      return;
    }
  pairs.emplace_back(option, value);
}

template <std::size_t N>
TOptionPairs TranslateFlags(const std::string& name, const std::string& value, const TMovedFlag (&moved)[N]) {
  TOptionPairs pairs;
  std::string kept;
  for (const TFlagToken& token : SplitFlags(value)) {
    const TMovedFlag* found = nullptr;
    for (const TMovedFlag& flag : moved)
      if (token.Name == flag.Flag) found = &flag;
    bool obsolete = false;
    for (const char* flag : kObsoleteFlags) obsolete |= token.Name == flag;
    if (found)
      AddPair(pairs, found->Option, token.Sign == '-' ? found->WhenCleared : found->WhenSet);
    else if (!obsolete)
      kept += (token.Sign ? std::string(1, token.Sign) : std::string()) + token.Name;
  }
  if (!kept.empty()) AddPair(pairs, name, kept);
  return pairs;
}

// "+parti8x8-partp4x4..." into libx264's list of enabled partitions.
TOptionPairs TranslatePartitions(const std::string& value) {
  static const std::map<std::string, std::string> kNames = {
      {"parti4x4", "i4x4"}, {"parti8x8", "i8x8"}, {"partp4x4", "p4x4"}, {"partp8x8", "p8x8"}, {"partb8x8", "b8x8"}};
  std::string enabled;
  bool legacy = false;
  for (const TFlagToken& token : SplitFlags(value)) {
    const auto it = kNames.find(token.Name);
    if (it == kNames.end()) continue;
    legacy = true;
    if (token.Sign != '-') enabled += (enabled.empty() ? "" : ",") + it->second;
  }
  if (!legacy) return {{"partitions", value}};
  return {{"partitions", enabled.empty() ? "none" : enabled}};
}

bool IsUsable(const std::string& name) {
  const AVCodec* codec = ff::avcodec_find_encoder_by_name(name.c_str());
  return codec && !(codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL);
}

}  // namespace

TOptionPairs TranslateLegacyOption(const std::string& name, const std::string& value) {
  if (name == "flags") return TranslateFlags(name, value, kMovedFlags);
  if (name == "flags2") return TranslateFlags(name, value, kMovedFlags2);
  if (name == "partitions") return TranslatePartitions(value);
  if (name == "me_method") {
    const auto it = kMotionMethods.find(value);
    return {{name, it == kMotionMethods.end() ? value : it->second}};
  }
  if (const auto it = kRenamedOptions.find(name); it != kRenamedOptions.end()) return {{it->second, value}};
  return {{name, value}};
}

std::string UsableEncoderName(const std::string& name) {
  if (IsUsable(name)) return name;
  const auto it = kEncoderSuccessors.find(name);
  return it != kEncoderSuccessors.end() && IsUsable(it->second) ? it->second : std::string();
}

std::string TranslateEncoderName(const std::string& name) {
  const std::string usable = name.empty() ? name : UsableEncoderName(name);
  if (usable.empty() || usable == name) return name;
  GetLogger().LogFmt(nullptr, llInfo, "Encoder %s is not available in this build, using %s instead", name.c_str(),
                     usable.c_str());
  return usable;
}

}  // namespace quib
