// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/ChoiceValues.h"

#include <map>

#include "engine/runtime/NumberText.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Keys are lower case because StoredChoiceValue lowers the entry before the lookup. For example,
// "H264" becomes "h264" and is stored as "libx264".
const std::map<std::string, std::string> kVideoEncoders = {
    {"mpeg-4", "mpeg4"},       {"3gp", "3gp"},           {"3g2", "3g2"},         {"xvid", "libxvid"},
    {"mov", "mov"},            {"wmv1", "wmv1"},         {"wmv2", "wmv2"},       {"wmv3", "wmv3"},
    {"flv", "flv"},            {"swf", "swf"},           {"msmpeg4", "msmpeg4"}, {"msmpeg4v1", "msmpeg4v1"},
    {"msmpeg4v2", "msmpeg4v2"}, {"mpeg1video", "mpeg1video"}, {"mpeg2video", "mpeg2video"}, {"h263", "h263"},
    {"h263p", "h263p"},        {"rawvideo", "rawvideo"}, {"rv10", "rv10"},       {"rv20", "rv20"},
    {"dvvideo", "dvvideo"},    {"huffyuv", "huffyuv"},   {"ljpeg", "ljpeg"},     {"mjpeg", "mjpeg"},
    {"svq1", "svq1"},          {"zlib", "zlib"},         {"h264", "libx264"},   {"h265", "libx265"},
    {"vp9", "libvpx-vp9"},     {"av1", "libsvtav1"},
};

// Several display names can lead to one stored value. For example, "ccitt a-law(8-bit)" and
// "pcm_alaw" both give "pcm_alaw". Lower does not trim, so "pcm_mulaw " matches only an entry that
// ends in that space.
const std::map<std::string, std::string> kAudioEncoders = {
    {"mp3", "libmp3lame"},       {"ogg", "vorbis"},
    {"mp2", "mp2"},              {"aac", "libfaac"},
    {"ac-3", "ac3"},             {"flac", "flac"},
    {"alac", "alac"},            {"libamr_nb", "libopencore_amrnb"},
    {"adpcm_swf", "adpcm_swf"},  {"adpcm_yamaha", "adpcm_yamaha"},
    {"pcm-8bit", "pcm_s8"},      {"pcm-16bit", "pcm_s16be"},
    {"pcm-24bit", "pcm_s24be"},  {"pcm-32bit", "pcm_s32be"},
    {"pcm-32bit float", "pcm_f32be"}, {"pcm-64bit float", "pcm_f64be"},
    {"ccitt a-law(8-bit)", "pcm_alaw"}, {"ccitt mu-law(8-bit)", "pcm_mulaw"},
    {"ima adpcm(4-bit)", "adpcm_ima_qt"}, {"gsm", "libgsm"},
    {"pcm_s16", "pcm_s16le"},    {"pcm_u16", "pcm_u16le"},
    {"pcm_alaw", "pcm_alaw"},    {"pcm_mulaw", "pcm_mulaw"},
    {"pcm_mulaw ", "pcm_mulaw"}, {"adpcm_ms", "adpcm_ms"},
    {"adpcm_ima_wav", "adpcm_ima_wav"}, {"wma1", "wmav1"},
    {"wma2", "wmav2"},           {"opus", "libopus"},
};

// A missing key gives nullopt, which StoredChoiceValue passes on as "no stored form".
std::optional<std::string> Lookup(const std::map<std::string, std::string>& table, const std::string& key) {
  const auto it = table.find(key);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

// Entries are compared exactly, without lowering, so "Stereo 2 channels" has no stored form.
std::optional<std::string> StoredChannel(const std::string& entry) {
  if (entry == kAsSource) return kAsSource;
  if (entry == "mono 1 channel") return "1";
  if (entry == "stereo 2 channels") return "2";
  return std::nullopt;
}

// A percentage ("100%") as the volume scale of 256 for 100 %.
std::optional<std::string> StoredVolume(const std::string& entry) {
  // Each percentage maps to percent × 256 / 100; for example, 150 gives 384. Only these twelve
  // steps are accepted, so "110%" gives none.
  static const std::map<int, int> kScales = {{25, 64},   {50, 128},  {75, 192},  {100, 256},
                                             {125, 320}, {150, 384}, {175, 448}, {200, 512},
                                             {250, 640}, {300, 768}, {350, 896}, {400, 1024}};
  int percent = 0;
  // The last character, the percent sign, is cut off before parsing. The empty test comes first
  // because entry.size() - 1 would wrap round for an empty string.
  if (entry.empty() || !ParseNumber(entry.substr(0, entry.size() - 1), percent)) return std::nullopt;
  const auto it = kScales.find(percent);
  if (it == kScales.end()) return std::nullopt;
  return std::to_string(it->second);
}

}  // namespace

// The two encoder lists are matched in lower case, and the channel and volume lists have their own
// forms. Every other list stores its entry unchanged.
std::optional<std::string> StoredChoiceValue(TChoiceList list, const std::string& entry) {
  switch (list) {
    case clVideoEncoder: return Lookup(kVideoEncoders, Lower(entry));
    case clAudioEncoder: return Lookup(kAudioEncoders, Lower(entry));
    case clChannel: return StoredChannel(entry);
    case clVolume: return StoredVolume(entry);
    default: return entry;
  }
}

}  // namespace quib
