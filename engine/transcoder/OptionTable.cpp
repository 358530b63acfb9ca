// SPDX-License-Identifier: GPL-2.0-or-later
// The transcoder's own option names and what each does.

#include "engine/transcoder/OptionTable.h"

#include "engine/runtime/FFmpegLogger.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/OptionValues.h"

namespace quib {

namespace {

// Binds a settings member to a parser; the handler ignores the option name, and if the parser
// throws, the field keeps its earlier value.
template <class T>
TOptionAction Store(T TTranscoderSettings::*field, T (*parse)(const std::string&)) {
  return [field, parse](TCustomFFmpeg& f, const std::string&, const std::string& value) {
    f.Settings.*field = parse(value);
  };
}

// OptionBool makes every value except exactly "0" true, so a bare "dump" with an empty value
// switches the flag on.
TOptionAction Flag(bool TTranscoderSettings::*field) { return Store(field, OptionBool); }
TOptionAction Int(int TTranscoderSettings::*field) { return Store(field, OptionInt); }
TOptionAction Real(float TTranscoderSettings::*field) { return Store(field, OptionFloat); }

// The value is stored verbatim, so an empty value clears the text.
TOptionAction Text(std::string TTranscoderSettings::*field) {
  return [field](TCustomFFmpeg& f, const std::string&, const std::string& value) { f.Settings.*field = value; };
}

// The name is passed on only so that a malformed time can be reported with it.
TOptionAction Duration(std::int64_t TTranscoderSettings::*field) {
  return [field](TCustomFFmpeg& f, const std::string& name, const std::string& value) {
    f.Settings.*field = OptionDuration(name, value);
  };
}

// Non-numbers fail in OptionInt with EEngineError; negative counts fail in NonNegative with the
// option's name and value.
TOptionAction FrameLimit(TFrameLimit kind) {
  return [kind](TCustomFFmpeg& f, const std::string& name, const std::string& value) {
    f.Settings.MaxFrames[kind] = static_cast<int>(NonNegative(name, value, OptionInt(value)));
  };
}

// Zero or negative numbers are ignored without error, so "ar=0" keeps whatever sample rate was set
// before.
TOptionAction PositiveInt(int TTranscoderSettings::*field) {
  return [field](TCustomFFmpeg& f, const std::string&, const std::string& value) {
    if (const int number = OptionInt(value); number > 0) f.Settings.*field = number;
  };
}

// Always throws the fixed message, whatever the value.
TOptionAction Refuse(const char* message) {
  return [message](TCustomFFmpeg&, const std::string&, const std::string&) { throw FFmpegException(message); };
}

// Accepts the name, logs it at info level and changes nothing.
TOptionAction NothingToDo() {
  return [](TCustomFFmpeg& f, const std::string& name, const std::string&) {
    GetLogger().Log(&f, llInfo, "Do nothing: option - " + name);
  };
}

// Sets the pending switch of one stream kind; BuildOutputStreams clears these switches after each
// output it builds.
TOptionAction Disable(TStreamKind kind) {
  return [kind](TCustomFFmpeg& f, const std::string&, const std::string& value) {
    f.Settings.Pending[kind].Disable = OptionBool(value);
  };
}

// Kept pending until the next stream of this kind is created, which then receives it as its
// "language" metadata.
TOptionAction Language(TStreamKind kind) {
  return [kind](TCustomFFmpeg& f, const std::string&, const std::string& value) {
    f.Settings.Pending[kind].Language = value;
  };
}

}  // namespace

// Builds the table; a friend of the transcoder, so it reaches the private handlers.
struct TOptionTableBuilder {
  // Defined below; the lambdas inside reach TCustomFFmpeg's handlers through this struct.
  static TOptionTable Build();
};

// A function-local static, so the table is built once, on the first call, and C++ makes that
// initialisation thread-safe.
const TOptionTable& OptionTable() {
  static const TOptionTable table = TOptionTableBuilder::Build();
  return table;
}

TOptionTable TOptionTableBuilder::Build() {
  using S = TTranscoderSettings;
  using F = TCustomFFmpeg;
  // Adapts a handler that needs only the value.
  auto call = [](void (F::*handler)(const std::string&)) {
    return [handler](F& f, const std::string&, const std::string& value) { (f.*handler)(value); };
  };
  // For handlers that must know which alias was used, such as "b", "vb" and "ab", which all go to
  // SetBitRate.
  auto callNamed = [](void (F::*handler)(const std::string&, const std::string&)) {
    return [handler](F& f, const std::string& name, const std::string& value) { (f.*handler)(name, value); };
  };
  auto codecName = [](TStreamKind kind) {
    return [kind](F& f, const std::string&, const std::string& value) { f.SetCodecName(kind, value); };
  };
  auto codecTag = [](TStreamKind kind) {
    return [kind](F& f, const std::string&, const std::string& value) { f.SetCodecTag(kind, value); };
  };
  auto newStream = [](AVMediaType type) {
    return [type](F& f, const std::string&, const std::string&) { f.AddNewStream(type); };
  };
  // All four preset options go to ApplyPreset, which gets the option name to tell them apart.
  auto preset = [](F& f, const std::string& name, const std::string& value) { f.ApplyPreset(name, value); };

  TOptionTable t = {
      // General, time and files
      {"f", call(&F::SetFormat)},
      {"loglevel", [](F&, const std::string&, const std::string& value) { GetLogger().SetLevelByName(value); }},
      {"v", Int(&S::Verbose)},
      {"map", call(&F::AddStreamMap)},
      {"map_meta_data", call(&F::AddMetaDataMap)},
      {"t", [](F& f, const std::string& name, const std::string& value) {
         // Negative durations are refused; TotalDuration follows the recording time and is later
         // replaced by JoinInputs in join mode.
         f.Settings.RecordingTime = NonNegative(name, value, OptionDuration(name, value));
         f.TotalDuration = f.Settings.RecordingTime;
       }},
      {"fs", [](F& f, const std::string& name, const std::string& value) {
         // Negative limits are refused; the value is read as a 64-bit integer.
         f.Settings.LimitFileSize = NonNegative(name, value, OptionInt64(value));
       }},
      {"ss", Duration(&S::StartTime)},
      {"itsoffset", Duration(&S::InputTsOffsetOpt)},
      {"itsscale", call(&F::SetTsScale)},
      {"timestamp", [](F& f, const std::string& name, const std::string& value) {
         // OptionDate yields microseconds; adding half a second before dividing rounds to whole
         // seconds, e.g. 1 500 000 µs becomes 2 for non-negative times.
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
      {"threads", [](F& f, const std::string&, const std::string& value) {
         // OptionThreadCount refuses negative counts; 0 is accepted.
         f.Settings.ThreadCount = OptionThreadCount(value);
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
      {"vn", Disable(skVideo)},
      {"vdt", Int(&S::VideoDiscard)},
      {"qscale", [](F& f, const std::string&, const std::string& value) {
         const float scale = OptionFloat(value);
         // Refuses 0, negatives and anything above 255; on refusal VideoQScale keeps its earlier
         // value.
         if (scale <= 0 || scale > 255) throw FFmpegException("qscale must be > 0.0 and <= 255");
         f.Settings.VideoQScale = scale;
       }},
      {"rc_override", Text(&S::VideoRcOverride)},
      {"vcodec", codecName(skVideo)},
      {"me_threshold", Int(&S::MeThreshold)},
      {"sameq", Flag(&S::SameQuality)},
      {"deinterlace", Flag(&S::Deinterlace)},
      {"psnr", Flag(&S::DoPsnr)},
      {"pass", [](F& f, const std::string&, const std::string& value) {
         const int pass = OptionInt(value);
         // Only 1 or 2 are accepted; any other number throws and DoPass stays unchanged.
         if (pass != 1 && pass != 2) throw FFmpegException("pass number can be only 1 or 2");
         f.Settings.DoPass = pass;
       }},
      {"passlogfile", Text(&S::PassLogFileName)},
      {"vstats", [](F& f, const std::string&, const std::string&) { f.SetVStatsFromClock(); }},
      {"vstats_file", Text(&S::VStatsFileName)},
      {"vhook", call(&F::AddVideoHook)},
      {"vfilters", [](F& f, const std::string&, const std::string& value) {
         // An empty value leaves an earlier filter chain in place.
         if (!value.empty()) f.Settings.VideoFilters = value;
       }},
      {"intra_matrix", callNamed(&F::SetMatrix)},
      {"inter_matrix", callNamed(&F::SetMatrix)},
      {"top", Int(&S::TopFieldFirst)},
      {"dc", Int(&S::IntraDcPrecision)},
      {"vtag", codecTag(skVideo)},
      {"newvideo", newStream(AVMEDIA_TYPE_VIDEO)},
      {"vlang", Language(skVideo)},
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
      {"an", Disable(skAudio)},
      {"acodec", codecName(skAudio)},
      {"atag", codecTag(skAudio)},
      {"vol", Int(&S::AudioVolume)},
      {"newaudio", newStream(AVMEDIA_TYPE_AUDIO)},
      {"alang", Language(skAudio)},
      {"sample_fmt", call(&F::SetSampleFormat)},
      {"sn", Disable(skSubtitle)},
      {"scodec", codecName(skSubtitle)},
      {"newsubtitle", newStream(AVMEDIA_TYPE_SUBTITLE)},
      {"slang", Language(skSubtitle)},
      {"stag", codecTag(skSubtitle)},
      // Accepted, only logged
      {"timelimit", [](F& f, const std::string&, const std::string&) {
         // Accepted, but it only logs a warning.
         GetLogger().Log(&f, llWarning, "Warning: -timelimit not implemented on Windows");
       }},
  };
  // Copies the handler after the initializer list, so "vfilters" already exists here; "vf" behaves
  // exactly like it, including ignoring empty values.
  t["vf"] = t["vfilters"];
  // Each of these names is accepted and only logged; they are assigned after the list, so any
  // same-named entry above is replaced.
  for (const char* name : {"L", "h", "version", "formats", "codecs", "bsfs", "protocols", "filters", "i", "y",
                           "benchmark"})
    t[name] = NothingToDo();
  return t;
}


}  // namespace quib
