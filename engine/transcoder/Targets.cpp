// Targets: the settings of a disc or tape standard in one option.

#include <cmath>

#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/TextFormat.h"
#include "engine/transcoder/FFmpeg.h"

namespace quib {
namespace {

enum TNorm { nmPal, nmNtsc, nmFilm, nmUnknown };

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

const char* FrameRateOf(TNorm norm) {
  static const char* const kRates[] = {"25", "30000/1001", "24000/1001"};
  return kRates[norm];
}

}  // namespace

void TCustomFFmpeg::ApplyTarget(const std::string& target, const std::string& normText,
                                const std::string& fallbackNorm) {
  TNorm norm = NormOfText(normText);
  if (norm == nmUnknown) {
    if (Settings.FrameRate.den == 0) throw FFmpegException("frame_rate is invalid.");
    norm = NormOfRate(std::lround(Settings.FrameRate.num * 1000.0 / Settings.FrameRate.den));
    for (std::size_t i = 0; i < InputFiles.size() && norm == nmUnknown; ++i) {
      const AVFormatContext* context = InputFiles[i]->Context;
      for (unsigned s = 0; s < context->nb_streams && norm == nmUnknown; ++s) {
        const AVStream* stream = context->streams[s];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && stream->r_frame_rate.den)
          norm = NormOfRate(std::lround(stream->r_frame_rate.num * 1000.0 / stream->r_frame_rate.den));
      }
    }
    if (norm == nmUnknown) norm = fallbackNorm == "film" ? nmFilm : fallbackNorm == "ntsc" ? nmNtsc : nmPal;
    if (Settings.Verbose > 0)
      GetLogger().LogFmt(this, llVerbose, "Assuming %s for target.", norm == nmPal ? "PAL" : "NTSC");
  }

  const bool pal = norm == nmPal;
  const auto option = [&](const char* name, const std::string& value) { ParseOption(name, value); };
  const auto library = [&](const char* name, const char* value) { SetLibraryOption(name, value); };
  const auto assumeAspect = [&](const char* aspect) {
    if (Settings.FrameAspectRatio != 0) return;
    GetLogger().LogFmt(this, llInfo, "Assuming %s for aspect ratio", aspect);
    option("aspect", aspect);
  };
  const auto stereo = [&] {
    if (Settings.AudioChannels == 1) Settings.AudioChannels = 2;
  };

  if (target == "vcd") {
    SetCodecName(AVMEDIA_TYPE_VIDEO, "mpeg1video");
    SetCodecName(AVMEDIA_TYPE_AUDIO, "mp2");
    option("f", "vcd");
    option("s", pal ? "352x288" : "352x240");
    option("r", FrameRateOf(norm));
    library("g", pal ? "15" : "18");
    library("b", "1150000");
    library("maxrate", "1150000");
    library("minrate", "1150000");
    library("bufsize", "327680");
    library("ab", "224000");
    Settings.AudioSampleRate = 44100;
    Settings.AudioChannels = 2;
    library("packetsize", "2324");
    library("muxrate", "1411200");
    Settings.MuxPreload = 0.44f;
    assumeAspect("4:3");
  } else if (target == "svcd") {
    SetCodecName(AVMEDIA_TYPE_VIDEO, "mpeg2video");
    SetCodecName(AVMEDIA_TYPE_AUDIO, "mp2");
    option("f", "svcd");
    option("s", pal ? "480x576" : "480x480");
    option("r", FrameRateOf(norm));
    library("g", pal ? "15" : "18");
    library("b", "2040000");
    library("maxrate", "2516000");
    library("minrate", "0");
    library("bufsize", "1835008");
    library("flags", "+scan_offset");
    library("ab", "224000");
    Settings.AudioSampleRate = 44100;
    stereo();
    library("packetsize", "2324");
    assumeAspect("4:3");
  } else if (target == "dvd") {
    SetCodecName(AVMEDIA_TYPE_VIDEO, "mpeg2video");
    SetCodecName(AVMEDIA_TYPE_AUDIO, "ac3");
    option("f", "dvd");
    option("s", pal ? "720x576" : "720x480");
    option("r", FrameRateOf(norm));
    library("g", pal ? "15" : "18");
    library("b", "6000000");
    library("maxrate", "9000000");
    library("minrate", "0");
    library("bufsize", "1835008");
    library("ab", "448000");
    Settings.AudioSampleRate = 48000;
    stereo();
    library("packetsize", "2048");
    library("muxrate", "10080000");
    assumeAspect("16:9");
  } else if (target == "dv" || target == "dv50") {
    option("f", "dv");
    option("s", pal ? "720x576" : "720x480");
    option("pix_fmt", target == "dv50" ? "yuv422p" : pal ? "yuv420p" : "yuv411p");
    option("r", FrameRateOf(norm));
    Settings.AudioSampleRate = 48000;
    Settings.AudioChannels = 2;
  } else {
    throw FFmpegException("Unknown target type");
  }
}

}  // namespace quib
