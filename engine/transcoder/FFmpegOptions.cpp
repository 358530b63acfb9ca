// SPDX-License-Identifier: GPL-2.0-or-later
// The option dispatcher: the transcoder's own option names and their handlers.

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <unordered_map>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/TextFormat.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/FrameLimits.h"
#include "engine/transcoder/OptionTable.h"
#include "engine/transcoder/OptionValues.h"

extern "C" {
#include <libavutil/parseutils.h>
}

namespace quib {

namespace {

// The first integer of text at position, as strtol reads it; position moves past it.
long ReadLong(const std::string& text, std::size_t& position) {
  // strtol skips leading spaces; with no digits end stays at the start, so the result is 0 and
  // position does not move (e.g. "0:1" from 0 gives 0, position 1).
  char* end = nullptr;
  const long number = std::strtol(text.c_str() + position, &end, 10);
  position = static_cast<std::size_t>(end - text.c_str());
  return number;
}

// The library's line for every pixel or sample format from first up to end
// (its header line for the "none" format first).
template <class TFormat>
void LogFormatList(const void* sender, TFormat first, TFormat end, char* (*describe)(char*, int, TFormat)) {
  char line[128];
  // Starts at the "none" value and skips any format whose describe call returns null.
  for (int format = first; format < end; ++format)
    if (describe(line, sizeof line, static_cast<TFormat>(format))) GetLogger().Log(sender, llInfo, Trim(line));
}

// "29.97", "23.976" and "59.94" name the NTSC rates 30000/1001, 24000/1001
// and 60000/1001, which is what encoders and DV profiles expect.
AVRational NtscRate(AVRational rate) {
  // A denominator of 1001 is already NTSC, and 0 is never divided by.
  if (rate.den == 1001 || rate.den == 0) return rate;
  const double value = static_cast<double>(rate.num) / rate.den;
  for (int base : {24, 30, 48, 60, 120}) {
    const double ntsc = base * 1000.0 / 1001.0;
    // E.g. "29.97" is parsed as 2997/100; its distance to 30000/1001 is about 0.00003, so it
    // becomes 30000/1001, while 30/1 (distance 0.03) is kept.
    if (std::fabs(value - ntsc) < 0.005) return AVRational{base * 1000, 1001};
  }
  return rate;
}

void SkipOne(const std::string& text, std::size_t& position) {
  // Steps over exactly one character, whatever it is, and never past the end.
  if (position < text.size()) ++position;
}

}  // namespace

// Lookup order is the engine's table, then the library's options; a name that neither knows is
// refused.
void TCustomFFmpeg::ParseOption(const std::string& name, const std::string& value) {
  const TOptionTable& table = OptionTable();
  if (const auto it = table.find(name); it != table.end())
    it->second(*this, name, value);
  else if (!SetLibraryOption(name, value))
    RefuseOptionValue(name, value);
}

bool TCustomFFmpeg::SetLibraryOption(const std::string& name, const std::string& value) {
  // False until InitContext has created LibraryOptions.
  return LibraryOptions.IsCreated() && LibraryOptions.Set(name, value);
}

void TCustomFFmpeg::SetFormat(const std::string& value) {
  if (value.empty()) return;
  // The deprecated name is rewritten to image2, with PgmyuvCompat set to remember the request.
  if (value == "pgmyuv") {
    Settings.PgmyuvCompat = true;
    GetLogger().Log(this, llInfo, "pgmyuv format is deprecated, use image2");
    Settings.FormatName = "image2";
    return;
  }
  Settings.FormatName = value;
}

void TCustomFFmpeg::SetCodecName(TStreamKind kind, const std::string& value) {
  if (value.empty()) return;
  TPendingStream& pending = Settings.Pending[kind];
  // Cleared first so that "copy" sets StreamCopy and leaves no codec name from an earlier option.
  pending.CodecName.clear();
  if (value == "copy")
    pending.StreamCopy = 1;
  else
    pending.CodecName = value;
}

void TCustomFFmpeg::SetCodecTag(TStreamKind kind, const std::string& value) {
  if (value.empty()) return;
  static const char* const kKindNames[kStreamKindCount] = {"video", "audio", "subtitle"};
  // MKTAG packs exactly four characters, first character in the lowest byte.
  EngineAssert(value.size() == 4, Format("%s tag parameter must be 4 chars", kKindNames[kind]));
  Settings.Pending[kind].CodecTag = MKTAG(value[0], value[1], value[2], value[3]);
}

void TCustomFFmpeg::SetBitRate(const std::string& name, const std::string& value) {
  if (!SetLibraryOption(name, value)) RefuseOptionValue(name, value);
  // The value is read back as "b" from the audio defaults when the name starts with 'a', otherwise
  // from the video defaults; a value like 800, meant as kbits/s, gives the warning.
  AVCodecContext* defaults = LibraryOptions.CodecDefaults(name[0] == 'a' ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO);
  std::int64_t bitRate = 0;
  ff::av_opt_get_int(defaults, "b", 0, &bitRate);
  if (bitRate < 1000)
    GetLogger().Log(this, llWarning,
                    "WARNING: The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s");
}

void TCustomFFmpeg::SetAspect(const std::string& value) {
  if (value.empty()) return;
  float ratio = 0;
  // "16:9" gives 1.7778; a zero or negative denominator gives 0, which the check below refuses;
  // text without a colon such as "1.85" goes through strtof.
  if (const auto colon = value.find(':'); colon != std::string::npos) {
    const long num = std::strtol(value.substr(0, colon).c_str(), nullptr, 10);
    const long den = std::strtol(value.substr(colon + 1).c_str(), nullptr, 10);
    ratio = den > 0 ? static_cast<float>(num) / static_cast<float>(den) : 0;
  } else {
    ratio = std::strtof(value.c_str(), nullptr);
  }
  // Written as !(ratio > 0) so that NaN is refused as well.
  if (!(ratio > 0) || !std::isfinite(ratio)) throw FFmpegException("Incorrect aspect ratio specification.");
  Settings.FrameAspectRatio = ratio;
}

void TCustomFFmpeg::SetCrop(const std::string& name, const std::string& value) {
  const int band = OptionInt(value);
  // Zero or negative bands are ignored.
  if (band <= 0) return;
  const bool vertical = name == "croptop" || name == "cropbottom";
  int& limit = vertical ? Settings.FrameHeight : Settings.FrameWidth;
  // The band must be smaller than the current frame dimension: with width 720, cropleft 8 leaves
  // 712, and cropright 712 then throws.
  if (band >= limit)
    throw FFmpegException(Format("%s crop dimensions are outside the range of the original image.\n"
                                 "Remember to crop first and scale second.",
                                 vertical ? "Vertical" : "Horizontal"));
  static const std::unordered_map<std::string, std::pair<int TTranscoderSettings::*, const char*>> kBands = {
      {"croptop", {&TTranscoderSettings::CropTop, "Top"}},
      {"cropbottom", {&TTranscoderSettings::CropBottom, "Bottom"}},
      {"cropleft", {&TTranscoderSettings::CropLeft, "Left"}},
      {"cropright", {&TTranscoderSettings::CropRight, "Right"}},
  };
  // The member pointer picks which crop field to set; the title only goes into the warning.
  const auto& [field, title] = kBands.at(name);
  GetLogger().LogFmt(this, llWarning, "Crop%s is deprecated in favor of the crop avfilter", title);
  Settings.*field = band;
  // The frame size shrinks by each band, so later crop options are checked against what remains.
  limit -= band;
}

void TCustomFFmpeg::SetFrameRate(const std::string& value) {
  if (value.empty()) return;
  AVRational rate{0, 0};
  // Unparsable text and rates that IsSensibleFrameRate rejects both throw.
  if (ff::av_parse_video_rate(&rate, value.c_str()) < 0 || !IsSensibleFrameRate(rate))
    throw FFmpegException("Incorrect frame rate");
  // Rates close to an NTSC rate are stored as its exact fraction.
  Settings.FrameRate = NtscRate(rate);
}

void TCustomFFmpeg::SetFrameSize(const std::string& value) {
  if (value.empty()) return;
  int width = 0, height = 0;
  if (ff::av_parse_video_size(&width, &height, value.c_str()) < 0 || !IsSensibleFrameSize(width, height))
    throw FFmpegException("Incorrect frame size");
  // Width and height are stored together, only after both have passed the check.
  Settings.FrameWidth = width;
  Settings.FrameHeight = height;
}

void TCustomFFmpeg::SetPixelFormat(const std::string& value) {
  // "list" logs every pixel format instead of setting one.
  if (value == "list") return LogFormatList(this, AV_PIX_FMT_NONE, AV_PIX_FMT_NB, ff::av_get_pix_fmt_string);
  const AVPixelFormat format = ff::av_get_pix_fmt(value.c_str());
  if (format == AV_PIX_FMT_NONE) throw FFmpegException(Format("Unknown pixel format requested: %s", value.c_str()));
  Settings.FramePixFmt = format;
}

void TCustomFFmpeg::SetSampleFormat(const std::string& value) {
  if (value == "list")
    return LogFormatList(this, AV_SAMPLE_FMT_NONE, AV_SAMPLE_FMT_NB, ff::av_get_sample_fmt_string);
  const AVSampleFormat format = ff::av_get_sample_fmt(value.c_str());
  // A name the library does not know goes to RefuseOptionValue.
  if (format == AV_SAMPLE_FMT_NONE) RefuseOptionValue("sample_fmt", value);
  Settings.AudioSampleFmt = format;
}

// Encoders divide by the coefficients: each must be 1 to 255.
void TCustomFFmpeg::SetMatrix(const std::string& name, const std::string& value) {
  // Expects 64 comma-separated coefficients; only the number at the start of each piece is read,
  // and a piece without digits reads as 0 and is refused.
  TQuantMatrix parsed{};
  std::size_t position = 0;
  for (int i = 0; i < 64; ++i) {
    const auto refuse = [&] {
      return FFmpegException(Format("Syntax error in matrix \"%s\" at coeff %d", value.c_str(), i));
    };
    std::size_t at = position;
    const long coefficient = ReadLong(value, at);
    if (coefficient < 1 || coefficient > 255) throw refuse();
    parsed[i] = static_cast<std::uint16_t>(coefficient);
    // The 64th coefficient needs no comma after it; anything following it is not read.
    if (i == 63) break;
    const auto comma = value.find(',', position);
    if (comma == std::string::npos) throw refuse();
    position = comma + 1;
  }
  (name == "intra_matrix" ? Settings.IntraMatrix : Settings.InterMatrix) = parsed;
}

void TCustomFFmpeg::AddStreamMap(const std::string& value) {
  // The limit is checked before parsing, so extra maps fail even when their text is valid.
  if (StreamMaps.size() >= MaxStreamMaps) throw FFmpegException(Format("At most %d stream maps", MaxStreamMaps));
  std::size_t at = 0;
  TStreamMap map{};
  // Reads "file:stream" with an optional ":syncfile:syncstream"; any single character separates
  // the parts. "0:1" maps file 0 stream 1 and syncs to itself; "0:1,1:0" syncs to file 1 stream 0.
  map.FileIndex = static_cast<int>(ReadLong(value, at));
  SkipOne(value, at);
  map.StreamIndex = static_cast<int>(ReadLong(value, at));
  map.SyncFileIndex = map.FileIndex;
  map.SyncStreamIndex = map.StreamIndex;
  // The sync pair is read only when characters remain after the stream index.
  if (at < value.size()) {
    SkipOne(value, at);
    map.SyncFileIndex = static_cast<int>(ReadLong(value, at));
    SkipOne(value, at);
    map.SyncStreamIndex = static_cast<int>(ReadLong(value, at));
  }
  StreamMaps.push_back(map);
}

void TCustomFFmpeg::AddMetaDataMap(const std::string& value) {
  if (MetaDataMaps.size() >= MaxMetaDataMaps)
    throw FFmpegException(Format("At most %d meta-data maps", MaxMetaDataMaps));
  std::size_t at = 0;
  TMetaDataMap map{};
  // "1:0" copies metadata from input 1 into output 0.
  map.OutFile = static_cast<int>(ReadLong(value, at));
  SkipOne(value, at);
  map.InFile = static_cast<int>(ReadLong(value, at));
  MetaDataMaps.push_back(map);
}

void TCustomFFmpeg::SetTsScale(const std::string& value) {
  std::size_t at = 0;
  const long stream = ReadLong(value, at);
  SkipOne(value, at);
  // E.g. "0:1.001" stores scale 1.001 for stream 0; scale text that strtod cannot read gives 0.
  const double scale = std::strtod(value.c_str() + at, nullptr);
  // The index is checked before the array is written.
  if (stream < 0 || stream >= MaxStreams)
    throw FFmpegException(Format("stream index over MAX_STREAMS(%d)", MaxStreams));
  NextInputTsScale[stream] = scale;
}

void TCustomFFmpeg::SetStreamId(const std::string& name, const std::string& value) {
  const auto colon = value.find(':');
  const std::string index = colon == std::string::npos ? value : value.substr(0, colon);
  const std::string id = colon == std::string::npos ? std::string() : value.substr(colon + 1);
  const auto refuse = [&] {
    return FFmpegException(Format("Invalid value \"%s\" for option \"%s\", required syntax is \"index:value\"",
                                  value.c_str(), name.c_str()));
  };
  // "0:33" sets StreamIdMap[0] to 33; a value with no colon leaves id empty and is refused.
  if (index.empty() || id.empty()) throw refuse();
  const int slot = OptionInt(index);
  if (slot < 0 || slot >= MaxStreams) throw refuse();
  StreamIdMap[slot] = OptionInt(id);
}

void TCustomFFmpeg::AddMetadata(const std::string& value) {
  const auto equals = value.find('=');
  if (equals == std::string::npos) throw FFmpegException("Missing =");
  // Split at the first '=', so "title=a=b" stores key "title" with value "a=b".
  Settings.Metadata.emplace_back(value.substr(0, equals), value.substr(equals + 1));
}

void TCustomFFmpeg::AddBitstreamFilter(const std::string& name, const std::string& value) {
  // An empty value or one with no filter name before '=' is ignored without error.
  if (value.empty() || value[0] == '=') return;
  const auto equals = value.find('=');
  // The filter is looked up by the text before '='; whatever follows it is kept as that filter's
  // arguments.
  const std::string filterName = equals == std::string::npos ? value : value.substr(0, equals);
  const AVBitStreamFilter* filter = ff::av_bsf_get_by_name(filterName.c_str());
  if (!filter) throw FFmpegException(Format("Unknown bitstream filter %s", Trim(value).c_str()));
  // Which pending stream gets the filter follows from the option's name.
  TBsfChain& chain = Settings.Pending[StreamKindOfOption(name)].BsfChain;
  chain.push_back({filter, equals == std::string::npos ? std::string() : value.substr(equals + 1)});
}

void TCustomFFmpeg::SetVStatsFromClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local;
  // localtime_r fills the caller's own tm, so threads cannot overwrite each other's result.
  localtime_r(&now, &local);
  char clock[16];
  std::strftime(clock, sizeof clock, "%H%M%S", &local);
  // At 14:03:07 local time this names vstats_140307.log in the executable's folder.
  Settings.VStatsFileName = Format("%svstats_%s.log", ExecutableDir().c_str(), clock);
}

void TCustomFFmpeg::SetTarget(const std::string& value) {
  const std::string target = Trim(value);
  for (const char* norm : {"pal", "ntsc", "film"}) {
    const std::string prefix = std::string(norm) + "-";
    // rfind at position 0 is a prefix test: "pal-dvd" gives ApplyTarget("dvd", "pal", "ntsc").
    if (target.rfind(prefix, 0) == 0) {
      ApplyTarget(target.substr(prefix.size()), norm, "ntsc");
      return;
    }
  }
  // A target without a norm prefix goes through with norm "auto".
  ApplyTarget(target, "auto", "ntsc");
}

void TCustomFFmpeg::AddVideoHook(const std::string& value) {
  // Any non-zero code from FrameHookAdd throws; UsingVhook is set only after a hook has been
  // added.
  if (FrameHookAdd(FrameHooks, SplitHookArguments(value)) != 0)
    throw FFmpegException("Failed to add video hook function: " + value);
  Settings.UsingVhook = true;
}

void TCustomFFmpeg::AddNewStream(AVMediaType type) {
  // A new stream goes to the most recently added output file, so at least one output must exist.
  if (OutputFiles.empty()) throw FFmpegException("At least one output file must be specified");
  TOutputFile& output = *OutputFiles.back();
  if (type == AVMEDIA_TYPE_VIDEO)
    NewVideoStream(output);
  else if (type == AVMEDIA_TYPE_AUDIO)
    NewAudioStream(output);
  else
    NewSubtitleStream(output);
}

}  // namespace quib
