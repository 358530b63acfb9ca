// SPDX-License-Identifier: GPL-2.0-or-later
// Targets: the settings of a disc or tape standard in one option.

#include <cmath>
#include <utility>

#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/TextFormat.h"
#include "engine/transcoder/FFmpeg.h"

namespace quib {
namespace {

// The order matters: FrameRateOf indexes its table by this value. nmUnknown has no entry, and
// ApplyTarget resolves it before any such call.
enum TNorm { nmPal, nmNtsc, nmFilm, nmUnknown };

// Takes the rate in thousandths of a hertz, rounded. 30000/1001 becomes 29970 and 24000/1001
// becomes 23976, and both count as NTSC. Film is never inferred from a rate.
TNorm NormOfRate(long millihertz) {
  if (millihertz == 25000) return nmPal;
  if (millihertz == 29970 || millihertz == 23976) return nmNtsc;
  return nmUnknown;
}

TNorm NormOfText(const std::string& text) {
  if (text == "pal") return nmPal;
  if (text == "ntsc") return nmNtsc;
  if (text == "film") return nmFilm;
  return nmUnknown;
}

// The disc standards, and what each sets through the libraries' options.
struct TDiscTarget {
  const char* Name;
  const char* VideoCodec;
  const char* AudioCodec;
  const char* PalSize;
  const char* NtscSize;
  // Pairs left unfilled in the table are null and are skipped when the options are applied.
  std::pair<const char*, const char*> LibraryOptions[8];
  int SampleRate;
  bool AlwaysStereo;  // otherwise only mono becomes stereo
  float MuxPreload;   // 0: unchanged
  const char* Aspect; // assumed when none is set
};

const TDiscTarget kDiscTargets[] = {
    {"vcd", "mpeg1video", "mp2", "352x288", "352x240",
     {{"b", "1150000"}, {"maxrate", "1150000"}, {"minrate", "1150000"}, {"bufsize", "327680"}, {"ab", "224000"},
      {"packetsize", "2324"}, {"muxrate", "1411200"}},
     44100, true, 0.44f, "4:3"},
    {"svcd", "mpeg2video", "mp2", "480x576", "480x480",
     {{"b", "2040000"}, {"maxrate", "2516000"}, {"minrate", "0"}, {"bufsize", "1835008"}, {"flags", "+scan_offset"},
      {"ab", "224000"}, {"packetsize", "2324"}},
     44100, false, 0, "4:3"},
    {"dvd", "mpeg2video", "ac3", "720x576", "720x480",
     {{"b", "6000000"}, {"maxrate", "9000000"}, {"minrate", "0"}, {"bufsize", "1835008"}, {"ab", "448000"},
      {"packetsize", "2048"}, {"muxrate", "10080000"}},
     48000, false, 0, "16:9"},
};

const char* FrameRateOf(TNorm norm) {
  static const char* const kRates[] = {"25", "30000/1001", "24000/1001"};
  return kRates[norm];
}

}  // namespace

// Resolves the norm from the text first, then from the output frame rate, then from the first
// input video stream whose rate is known, and then from the fallback. It then applies either the
// DV settings or one disc's row.
void TCustomFFmpeg::ApplyTarget(const std::string& target, const std::string& normText,
                                const std::string& fallbackNorm) {
  TNorm norm = NormOfText(normText);
  if (norm == nmUnknown) {
    // Checked before dividing, so a zero denominator fails instead of yielding a nonsense rate.
    if (Settings.FrameRate.den == 0) throw FFmpegException("frame_rate is invalid.");
    norm = NormOfRate(std::lround(Settings.FrameRate.num * 1000.0 / Settings.FrameRate.den));
    for (std::size_t i = 0; i < InputFiles.size() && norm == nmUnknown; ++i) {
      const AVFormatContext* context = InputFiles[i]->Context.get();
      for (unsigned s = 0; s < context->nb_streams && norm == nmUnknown; ++s) {
        const AVStream* stream = context->streams[s];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && stream->r_frame_rate.den)
          norm = NormOfRate(std::lround(stream->r_frame_rate.num * 1000.0 / stream->r_frame_rate.den));
      }
    }
    // Any fallback other than "film" or "ntsc" means PAL.
    if (norm == nmUnknown) norm = fallbackNorm == "film" ? nmFilm : fallbackNorm == "ntsc" ? nmNtsc : nmPal;
    // Film is reported as NTSC here.
    if (Settings.Verbose > 0)
      GetLogger().LogFmt(this, llVerbose, "Assuming %s for target.", norm == nmPal ? "PAL" : "NTSC");
  }

  // Film counts as not PAL: it takes the NTSC sizes and a GOP of 18, but keeps its own 24000/1001
  // rate.
  const bool pal = norm == nmPal;
  const auto option = [&](const char* name, const std::string& value) { ParseOption(name, value); };
  if (target == "dv" || target == "dv50") {
    option("f", "dv");
    option("s", pal ? "720x576" : "720x480");
    // DV50 is always 4:2:2. Plain DV uses 4:2:0 for PAL and 4:1:1 for NTSC.
    option("pix_fmt", target == "dv50" ? "yuv422p" : pal ? "yuv420p" : "yuv411p");
    option("r", FrameRateOf(norm));
    Settings.AudioSampleRate = 48000;
    Settings.AudioChannels = 2;
    return;
  }
  const TDiscTarget* disc = nullptr;
  for (const TDiscTarget& candidate : kDiscTargets)
    if (target == candidate.Name) disc = &candidate;
  if (!disc) throw FFmpegException("Unknown target type");

  SetCodecName(skVideo, disc->VideoCodec);
  SetCodecName(skAudio, disc->AudioCodec);
  option("f", disc->Name);
  option("s", pal ? disc->PalSize : disc->NtscSize);
  option("r", FrameRateOf(norm));
  // Set before the row's options, so a "g" entry there would take precedence.
  SetLibraryOption("g", pal ? "15" : "18");
  for (const auto& [name, value] : disc->LibraryOptions)
    if (name) SetLibraryOption(name, value);
  Settings.AudioSampleRate = disc->SampleRate;
  // Only VCD forces stereo. The others turn mono into stereo and leave other channel counts as
  // they are.
  if (disc->AlwaysStereo || Settings.AudioChannels == 1) Settings.AudioChannels = 2;
  if (disc->MuxPreload > 0) Settings.MuxPreload = disc->MuxPreload;
  // A frame aspect of 0 means none was set, so the disc's aspect is applied.
  if (Settings.FrameAspectRatio == 0) {
    GetLogger().LogFmt(this, llInfo, "Assuming %s for aspect ratio", disc->Aspect);
    option("aspect", disc->Aspect);
  }
}

}  // namespace quib
