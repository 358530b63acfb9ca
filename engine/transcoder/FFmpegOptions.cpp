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
#include "engine/transcoder/OptionValues.h"

extern "C" {
#include <libavutil/parseutils.h>
}

namespace quib {

using TAction = std::function<void(TCustomFFmpeg&, const std::string& name, const std::string& value)>;
using TTable = std::unordered_map<std::string, TAction>;

namespace {

template <class T>
TAction Store(T TTranscoderSettings::*field, T (*parse)(const std::string&)) {
  return [field, parse](TCustomFFmpeg& f, const std::string&, const std::string& value) {
    f.Settings.*field = parse(value);
  };
}

TAction Flag(bool TTranscoderSettings::*field) { return Store(field, OptionBool); }
TAction Int(int TTranscoderSettings::*field) { return Store(field, OptionInt); }
TAction Real(float TTranscoderSettings::*field) { return Store(field, OptionFloat); }

TAction Text(std::string TTranscoderSettings::*field) {
  return [field](TCustomFFmpeg& f, const std::string&, const std::string& value) { f.Settings.*field = value; };
}

TAction Duration(std::int64_t TTranscoderSettings::*field) {
  return [field](TCustomFFmpeg& f, const std::string& name, const std::string& value) {
    f.Settings.*field = OptionDuration(name, value);
  };
}

TAction FrameLimit(TFrameLimit kind) {
  return [kind](TCustomFFmpeg& f, const std::string&, const std::string& value) {
    f.Settings.MaxFrames[kind] = OptionInt(value);
  };
}

TAction PositiveInt(int TTranscoderSettings::*field) {
  return [field](TCustomFFmpeg& f, const std::string&, const std::string& value) {
    if (const int number = OptionInt(value); number > 0) f.Settings.*field = number;
  };
}

TAction Refuse(const char* message) {
  return [message](TCustomFFmpeg&, const std::string&, const std::string&) { throw FFmpegException(message); };
}

TAction NothingToDo() {
  return [](TCustomFFmpeg& f, const std::string& name, const std::string&) {
    GetLogger().Log(&f, llInfo, "Do nothing: option - " + name);
  };
}

// The first integer of text at position, as strtol reads it; position moves past it.
long ReadLong(const std::string& text, std::size_t& position) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str() + position, &end, 10);
  position = static_cast<std::size_t>(end - text.c_str());
  return number;
}

// "29.97", "23.976" and "59.94" name the NTSC rates 30000/1001, 24000/1001
// and 60000/1001, which is what encoders and DV profiles expect.
AVRational NtscRate(AVRational rate) {
  if (rate.den == 1001 || rate.den == 0) return rate;
  const double value = static_cast<double>(rate.num) / rate.den;
  for (int base : {24, 30, 48, 60, 120}) {
    const double ntsc = base * 1000.0 / 1001.0;
    if (std::fabs(value - ntsc) < 0.005) return AVRational{base * 1000, 1001};
  }
  return rate;
}

void SkipOne(const std::string& text, std::size_t& position) {
  if (position < text.size()) ++position;
}

}  // namespace

// Builds the table; a friend of the transcoder, so it reaches the private handlers.
struct TOptionTableBuilder {
  static TTable Build();
};

namespace {

const TTable& OptionTable() {
  static const TTable table = TOptionTableBuilder::Build();
  return table;
}

}  // namespace

void TCustomFFmpeg::ParseOption(const std::string& name, const std::string& value) {
  const auto& table = OptionTable();
  if (const auto it = table.find(name); it != table.end())
    it->second(*this, name, value);
  else
    SetLibraryOption(name, value);
}

bool TCustomFFmpeg::SetLibraryOption(const std::string& name, const std::string& value) {
  return LibraryOptions.IsCreated() && LibraryOptions.Set(name, value);
}

TTable TOptionTableBuilder::Build() {
  using S = TTranscoderSettings;
  using F = TCustomFFmpeg;
  auto call = [](void (F::*handler)(const std::string&)) {
    return [handler](F& f, const std::string&, const std::string& value) { (f.*handler)(value); };
  };
  auto callNamed = [](void (F::*handler)(const std::string&, const std::string&)) {
    return [handler](F& f, const std::string& name, const std::string& value) { (f.*handler)(name, value); };
  };
  auto codecName = [](AVMediaType type) {
    return [type](F& f, const std::string&, const std::string& value) { f.SetCodecName(type, value); };
  };
  auto codecTag = [](AVMediaType type) {
    return [type](F& f, const std::string&, const std::string& value) { f.SetCodecTag(type, value); };
  };
  auto newStream = [](AVMediaType type) {
    return [type](F& f, const std::string&, const std::string&) { f.AddNewStream(type); };
  };
  auto preset = [](F& f, const std::string& name, const std::string& value) { f.ApplyPreset(name, value); };

  TTable t = {
      // General, time and files
      {"f", call(&F::SetFormat)},
      {"loglevel", [](F&, const std::string&, const std::string& value) { GetLogger().SetLevelByName(value); }},
      {"v", Int(&S::Verbose)},
      {"map", call(&F::AddStreamMap)},
      {"map_meta_data", call(&F::AddMetaDataMap)},
      {"t", [](F& f, const std::string& name, const std::string& value) {
         f.Settings.RecordingTime = OptionDuration(name, value);
         f.TotalDuration = f.Settings.RecordingTime;
       }},
      {"fs", [](F& f, const std::string&, const std::string& value) { f.Settings.LimitFileSize = OptionInt64(value); }},
      {"ss", Duration(&S::StartTime)},
      {"itsoffset", Duration(&S::InputTsOffsetOpt)},
      {"itsscale", call(&F::SetTsScale)},
      {"timestamp", [](F& f, const std::string& name, const std::string& value) {
         f.Settings.RecTimestamp = (OptionDate(name, value) + 500000) / 1000000;
       }},
      {"metadata", call(&F::AddMetadata)},
      {"dframes", FrameLimit(flData)},
      {"dump", Flag(&S::DoPktDump)},
      {"hex", Flag(&S::DoHexDump)},
      {"re", Flag(&S::RateEmu)},
      {"loop_input", Flag(&S::LoopInput)},
      {"loop_output", Int(&S::LoopOutput)},
      {"target", call(&F::SetTarget)},
      {"threads", [](F&, const std::string& name, const std::string&) {
         throw FFmpegException("TODO: option - " + name);
       }},
      {"vsync", Int(&S::VideoSyncMethod)},
      {"async", Int(&S::AudioSyncMethod)},
      {"adrift_threshold", Real(&S::AudioDriftThreshold)},
      {"vglobal", Int(&S::VideoGlobalHeader)},
      {"copyts", [](F& f, const std::string&, const std::string&) { f.Settings.CopyTs = true; }},
      {"shortest", Flag(&S::Shortest)},
      {"dts_delta_threshold", Real(&S::DtsDeltaThreshold)},
      {"programid", Int(&S::ProgramId)},
      {"xerror", [](F& f, const std::string&, const std::string&) { f.Settings.ExitOnError = true; }},
      {"copyinkf", Int(&S::CopyInitialNonKeyframes)},
      {"isync", Flag(&S::InputSync)},
      {"muxdelay", Real(&S::MuxMaxDelay)},
      {"muxpreload", Real(&S::MuxPreload)},
      {"absf", callNamed(&F::AddBitstreamFilter)},
      {"vbsf", callNamed(&F::AddBitstreamFilter)},
      {"sbsf", callNamed(&F::AddBitstreamFilter)},
      {"apre", preset},
      {"vpre", preset},
      {"spre", preset},
      {"fpre", preset},
      // Video
      {"b", callNamed(&F::SetBitRate)},
      {"vb", callNamed(&F::SetBitRate)},
      {"vframes", FrameLimit(flVideo)},
      {"r", call(&F::SetFrameRate)},
      {"s", call(&F::SetFrameSize)},
      {"aspect", call(&F::SetAspect)},
      {"pix_fmt", call(&F::SetPixelFormat)},
      {"croptop", callNamed(&F::SetCrop)},
      {"cropbottom", callNamed(&F::SetCrop)},
      {"cropleft", callNamed(&F::SetCrop)},
      {"cropright", callNamed(&F::SetCrop)},
      {"padtop", Refuse("Please use vfilters=pad")},
      {"padbottom", Refuse("Please use vfilters=pad")},
      {"padleft", Refuse("Please use vfilters=pad")},
      {"padright", Refuse("Please use vfilters=pad")},
      {"padcolor", Refuse("Please use vfilters=pad")},
      {"intra", Flag(&S::IntraOnly)},
      {"vn", Flag(&S::VideoDisable)},
      {"vdt", Int(&S::VideoDiscard)},
      {"qscale", [](F& f, const std::string&, const std::string& value) {
         const float scale = OptionFloat(value);
         if (scale <= 0 || scale > 255) throw FFmpegException("qscale must be > 0.0 and <= 255");
         f.Settings.VideoQScale = scale;
       }},
      {"rc_override", Text(&S::VideoRcOverride)},
      {"vcodec", codecName(AVMEDIA_TYPE_VIDEO)},
      {"me_threshold", Int(&S::MeThreshold)},
      {"sameq", Flag(&S::SameQuality)},
      {"deinterlace", Flag(&S::Deinterlace)},
      {"psnr", Flag(&S::DoPsnr)},
      {"pass", [](F& f, const std::string&, const std::string& value) {
         const int pass = OptionInt(value);
         if (pass != 1 && pass != 2) throw FFmpegException("pass number can be only 1 or 2");
         f.Settings.DoPass = pass;
       }},
      {"passlogfile", Text(&S::PassLogFileName)},
      {"vstats", [](F& f, const std::string&, const std::string&) { f.SetVStatsFromClock(); }},
      {"vstats_file", Text(&S::VStatsFileName)},
      {"vhook", call(&F::AddVideoHook)},
      {"vfilters", [](F& f, const std::string&, const std::string& value) {
         if (!value.empty()) f.Settings.VideoFilters = value;
       }},
      {"intra_matrix", callNamed(&F::SetMatrix)},
      {"inter_matrix", callNamed(&F::SetMatrix)},
      {"top", Int(&S::TopFieldFirst)},
      {"dc", Int(&S::IntraDcPrecision)},
      {"vtag", codecTag(AVMEDIA_TYPE_VIDEO)},
      {"newvideo", newStream(AVMEDIA_TYPE_VIDEO)},
      {"vlang", Text(&S::VideoLanguage)},
      {"qphist", Flag(&S::QpHistogram)},
      {"force_fps", Flag(&S::ForceFps)},
      {"streamid", callNamed(&F::SetStreamId)},
      {"vc", Int(&S::VideoChannel)},
      {"tvstd", Text(&S::VideoStandard)},
      // Audio and subtitles
      {"ab", callNamed(&F::SetBitRate)},
      {"aframes", FrameLimit(flAudio)},
      {"aq", Real(&S::AudioQScale)},
      {"ar", PositiveInt(&S::AudioSampleRate)},
      {"ac", PositiveInt(&S::AudioChannels)},
      {"an", Flag(&S::AudioDisable)},
      {"acodec", codecName(AVMEDIA_TYPE_AUDIO)},
      {"atag", codecTag(AVMEDIA_TYPE_AUDIO)},
      {"vol", Int(&S::AudioVolume)},
      {"newaudio", newStream(AVMEDIA_TYPE_AUDIO)},
      {"alang", Text(&S::AudioLanguage)},
      {"sample_fmt", call(&F::SetSampleFormat)},
      {"sn", Flag(&S::SubtitleDisable)},
      {"scodec", codecName(AVMEDIA_TYPE_SUBTITLE)},
      {"newsubtitle", newStream(AVMEDIA_TYPE_SUBTITLE)},
      {"slang", Text(&S::SubtitleLanguage)},
      {"stag", codecTag(AVMEDIA_TYPE_SUBTITLE)},
      // Accepted, only logged
      {"timelimit", [](F& f, const std::string&, const std::string&) {
         GetLogger().Log(&f, llWarning, "Warning: -timelimit not implemented on Windows");
       }},
  };
  t["vf"] = t["vfilters"];
  for (const char* name : {"L", "h", "version", "formats", "codecs", "bsfs", "protocols", "filters", "i", "y",
                           "benchmark"})
    t[name] = NothingToDo();
  return t;
}

void TCustomFFmpeg::SetFormat(const std::string& value) {
  if (value.empty()) return;
  if (value == "pgmyuv") {
    Settings.PgmyuvCompat = true;
    GetLogger().Log(this, llInfo, "pgmyuv format is deprecated, use image2");
    Settings.FormatName = "image2";
    return;
  }
  Settings.FormatName = value;
}

void TCustomFFmpeg::SetCodecName(AVMediaType type, const std::string& value) {
  if (value.empty()) return;
  std::string& name = type == AVMEDIA_TYPE_VIDEO   ? Settings.VideoCodecName
                      : type == AVMEDIA_TYPE_AUDIO ? Settings.AudioCodecName
                                                   : Settings.SubtitleCodecName;
  int& copy = type == AVMEDIA_TYPE_VIDEO   ? Settings.VideoStreamCopy
              : type == AVMEDIA_TYPE_AUDIO ? Settings.AudioStreamCopy
                                           : Settings.SubtitleStreamCopy;
  name.clear();
  if (value == "copy")
    copy = 1;
  else
    name = value;
}

void TCustomFFmpeg::SetCodecTag(AVMediaType type, const std::string& value) {
  if (value.empty()) return;
  const char* kind = type == AVMEDIA_TYPE_VIDEO ? "video" : type == AVMEDIA_TYPE_AUDIO ? "audio" : "subtitle";
  EngineAssert(value.size() == 4, Format("%s tag parameter must be 4 chars", kind));
  const std::uint32_t tag = MKTAG(value[0], value[1], value[2], value[3]);
  (type == AVMEDIA_TYPE_VIDEO   ? Settings.VideoCodecTag
   : type == AVMEDIA_TYPE_AUDIO ? Settings.AudioCodecTag
                                : Settings.SubtitleCodecTag) = tag;
}

void TCustomFFmpeg::SetBitRate(const std::string& name, const std::string& value) {
  if (!SetLibraryOption(name, value)) return;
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
  if (const auto colon = value.find(':'); colon != std::string::npos) {
    const long num = std::strtol(value.substr(0, colon).c_str(), nullptr, 10);
    const long den = std::strtol(value.substr(colon + 1).c_str(), nullptr, 10);
    ratio = den > 0 ? static_cast<float>(num) / static_cast<float>(den) : 0;
  } else {
    ratio = std::strtof(value.c_str(), nullptr);
  }
  if (ratio == 0) throw FFmpegException("Incorrect aspect ratio specification.");
  Settings.FrameAspectRatio = ratio;
}

void TCustomFFmpeg::SetCrop(const std::string& name, const std::string& value) {
  const int band = OptionInt(value);
  if (band <= 0) return;
  const bool vertical = name == "croptop" || name == "cropbottom";
  int& limit = vertical ? Settings.FrameHeight : Settings.FrameWidth;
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
  const auto& [field, title] = kBands.at(name);
  GetLogger().LogFmt(this, llWarning, "Crop%s is deprecated in favor of the crop avfilter", title);
  Settings.*field = band;
  limit -= band;
}

void TCustomFFmpeg::SetFrameRate(const std::string& value) {
  if (value.empty()) return;
  if (ff::av_parse_video_rate(&Settings.FrameRate, value.c_str()) < 0) throw FFmpegException("Incorrect frame rate");
  Settings.FrameRate = NtscRate(Settings.FrameRate);
}

void TCustomFFmpeg::SetFrameSize(const std::string& value) {
  if (value.empty()) return;
  if (ff::av_parse_video_size(&Settings.FrameWidth, &Settings.FrameHeight, value.c_str()) < 0)
    throw FFmpegException("Incorrect frame size");
}

void TCustomFFmpeg::SetPixelFormat(const std::string& value) {
  if (value == "list") {
    char line[128];
    for (int format = AV_PIX_FMT_NONE; format < AV_PIX_FMT_NB; ++format)
      if (ff::av_get_pix_fmt_string(line, sizeof line, static_cast<AVPixelFormat>(format)))
        GetLogger().Log(this, llInfo, Trim(line));
    return;
  }
  const AVPixelFormat format = ff::av_get_pix_fmt(value.c_str());
  if (format == AV_PIX_FMT_NONE) throw FFmpegException(Format("Unknown pixel format requested: %s", value.c_str()));
  Settings.FramePixFmt = format;
}

void TCustomFFmpeg::SetSampleFormat(const std::string& value) {
  if (value == "list") {
    char line[128];
    for (int format = AV_SAMPLE_FMT_NONE; format < AV_SAMPLE_FMT_NB; ++format)
      if (ff::av_get_sample_fmt_string(line, sizeof line, static_cast<AVSampleFormat>(format)))
        GetLogger().Log(this, llInfo, Trim(line));
    return;
  }
  Settings.AudioSampleFmt = ff::av_get_sample_fmt(value.c_str());
}

void TCustomFFmpeg::SetMatrix(const std::string& name, const std::string& value) {
  TQuantMatrix parsed{};
  std::size_t position = 0;
  for (int i = 0; i < 64; ++i) {
    std::size_t at = position;
    parsed[i] = static_cast<std::uint16_t>(ReadLong(value, at));
    if (i == 63) break;
    const auto comma = value.find(',', position);
    if (comma == std::string::npos)
      throw FFmpegException(Format("Syntax error in matrix \"%s\" at coeff %d", value.c_str(), i));
    position = comma + 1;
  }
  (name == "intra_matrix" ? Settings.IntraMatrix : Settings.InterMatrix) = parsed;
}

void TCustomFFmpeg::AddStreamMap(const std::string& value) {
  if (StreamMaps.size() >= MaxStreamMaps) throw FFmpegException(Format("At most %d stream maps", MaxStreamMaps));
  std::size_t at = 0;
  TStreamMap map{};
  map.FileIndex = static_cast<int>(ReadLong(value, at));
  SkipOne(value, at);
  map.StreamIndex = static_cast<int>(ReadLong(value, at));
  map.SyncFileIndex = map.FileIndex;
  map.SyncStreamIndex = map.StreamIndex;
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
  map.OutFile = static_cast<int>(ReadLong(value, at));
  SkipOne(value, at);
  map.InFile = static_cast<int>(ReadLong(value, at));
  MetaDataMaps.push_back(map);
}

void TCustomFFmpeg::SetTsScale(const std::string& value) {
  std::size_t at = 0;
  const long stream = ReadLong(value, at);
  SkipOne(value, at);
  const double scale = std::strtod(value.c_str() + at, nullptr);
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
  if (index.empty() || id.empty()) throw refuse();
  const int slot = OptionInt(index);
  if (slot < 0 || slot >= MaxStreams) throw refuse();
  StreamIdMap[slot] = OptionInt(id);
}

void TCustomFFmpeg::AddMetadata(const std::string& value) {
  const auto equals = value.find('=');
  if (equals == std::string::npos) throw FFmpegException("Missing =");
  Settings.Metadata.emplace_back(value.substr(0, equals), value.substr(equals + 1));
}

void TCustomFFmpeg::AddBitstreamFilter(const std::string& name, const std::string& value) {
  if (value.empty() || value[0] == '=') return;
  const auto equals = value.find('=');
  const std::string filterName = equals == std::string::npos ? value : value.substr(0, equals);
  const AVBitStreamFilter* filter = ff::av_bsf_get_by_name(filterName.c_str());
  if (!filter) throw FFmpegException(Format("Unknown bitstream filter %s", Trim(value).c_str()));
  TBsfChain& chain = name[0] == 'v'   ? Settings.VideoBsfChain
                     : name[0] == 'a' ? Settings.AudioBsfChain
                                      : Settings.SubtitleBsfChain;
  chain.push_back({filter, equals == std::string::npos ? std::string() : value.substr(equals + 1)});
}

void TCustomFFmpeg::SetVStatsFromClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  char clock[16];
  std::strftime(clock, sizeof clock, "%H%M%S", &local);
  Settings.VStatsFileName = Format("%svstats_%s.log", ExecutableDir().c_str(), clock);
}

void TCustomFFmpeg::SetTarget(const std::string& value) {
  const std::string target = Trim(value);
  for (const char* norm : {"pal", "ntsc", "film"}) {
    const std::string prefix = std::string(norm) + "-";
    if (target.rfind(prefix, 0) == 0) {
      ApplyTarget(target.substr(prefix.size()), norm, "ntsc");
      return;
    }
  }
  ApplyTarget(target, "auto", "ntsc");
}

void TCustomFFmpeg::AddVideoHook(const std::string& value) {
  if (FrameHookAdd(FrameHooks, SplitHookArguments(value)) != 0)
    throw FFmpegException("Failed to add video hook function: " + value);
  Settings.UsingVhook = true;
}

void TCustomFFmpeg::AddNewStream(AVMediaType type) {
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
