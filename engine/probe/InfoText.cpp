// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/probe/InfoText.h"

#include <cinttypes>
#include <cmath>
#include <ctime>
#include <vector>

#include "engine/probe/MediaTags.h"
#include "engine/probe/StreamCodec.h"
#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// AV_TIME_BASE ticks per second, so stream times rescaled into this base are microseconds.
constexpr AVRational kMicroseconds{1, AV_TIME_BASE};
// Size of the buffer avcodec_string writes into; a longer description is cut to fit.
constexpr int kCodecTextSize = 256;
// Upper bound passed to av_reduce for the reduced display aspect terms; larger terms are
// approximated within it.
constexpr int kAspectLimit = 1048576;

// A zero numerator or denominator counts as unknown, so 0/1 is not set.
bool IsSet(AVRational value) { return value.num != 0 && value.den != 0; }

std::string LocalDateTime(std::int64_t unixSeconds) {
  const auto moment = static_cast<std::time_t>(unixSeconds);
  std::tm local;
  char text[32] = {};
  // Returns empty when the time cannot be converted to local time or formatted. 32 bytes hold the
  // 19 characters of the pattern.
  if (!localtime_r(&moment, &local) || !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local)) return {};
  return text;
}

std::string FileLines(const AVFormatContext* context, const std::string& fileName, std::int64_t fileSize) {
  std::string text = Format("File Name: %s\r\nFormat Name: %s\r\nFormat Long Name: %s\r\nFile Size: %s\r\n",
                            fileName.c_str(), context->iformat->name,
                            context->iformat->long_name ? context->iformat->long_name : "",
                            FormatFileSize(fileSize).c_str());
  // A negative duration counts as unknown and prints N/A. The start line is left out entirely when
  // unknown or negative.
  const bool hasDuration = context->duration != AV_NOPTS_VALUE && context->duration >= 0;
  text += "Duration: " + (hasDuration ? FormatTimestamp(context->duration) : std::string("N/A")) + "\r\n";
  if (context->start_time != AV_NOPTS_VALUE && context->start_time >= 0)
    text += "StartTime: " + SecondsText(context->start_time) + "\r\n";
  // Integer kb/s: 128500 bits per second prints "128 kb/s".
  text += context->bit_rate > 0 ? Format("Bit Rate: %" PRId64 " kb/s\r\n", context->bit_rate / 1000)
                                : std::string("Bit Rate: N/A\r\n");
  // A creation time of 0 (absent or unreadable) leaves out the Time Stamp line. The file's tags
  // follow with no indent.
  if (const std::int64_t created = CreationTime(context->metadata); created > 0)
    text += "Time Stamp: " + LocalDateTime(created) + "\r\n";
  return text + TagBlock(context->metadata, "");
}

std::string CodecText(const AVStream* stream) {
  TCodecContextPtr codec = StreamCodec(stream);
  // Without a codec context, only the media type's name is shown.
  if (!codec) return MediaTypeName(stream->codecpar->codec_type);
  char text[kCodecTextSize] = {};
  ff::avcodec_string(text, sizeof text, codec.get(), 0);
  return text;
}

std::string AspectText(const AVStream* stream) {
  const AVRational pixel = stream->sample_aspect_ratio;
  const AVRational codec = stream->codecpar->sample_aspect_ratio;
  // Shown only when the stream's sample aspect is set and differs from the codec parameters' one.
  if (!IsSet(pixel) || (pixel.num == codec.num && pixel.den == codec.den)) return {};
  AVRational display{0, 1};
  // The products are taken in 64 bits so they cannot overflow int. Example: 720x576 with PAR 16:15
  // gives 11520:8640, reduced to DAR 4:3.
  ff::av_reduce(&display.num, &display.den, std::int64_t{stream->codecpar->width} * pixel.num,
                std::int64_t{stream->codecpar->height} * pixel.den, kAspectLimit);
  return Format(", PAR %d:%d DAR %d:%d", pixel.num, pixel.den, display.num, display.den);
}

// The decoder's own time base ("tbc") is no longer kept outside a running
// decoder, so a video stream shows its average rate, real rate and time base.
std::string VideoRatesText(const AVStream* stream) {
  std::string text;
  if (IsSet(stream->avg_frame_rate)) text += RateText(av_q2d(stream->avg_frame_rate), "fps");
  if (IsSet(stream->r_frame_rate)) text += RateText(av_q2d(stream->r_frame_rate), "tbr");
  // tbn is the reciprocal of the time base: 1/90000 prints ", 90k tbn". Each part is left out when
  // its rational is unset.
  if (IsSet(stream->time_base)) text += RateText(1 / av_q2d(stream->time_base), "tbn");
  return text;
}

std::string StreamTimesText(const AVStream* stream) {
  std::string text;
  if (stream->start_time != AV_NOPTS_VALUE)
    text += ", StartTime: " + SecondsText(ff::av_rescale_q(stream->start_time, stream->time_base, kMicroseconds));
  // A missing duration takes kNoTime. Any negative result prints N/A.
  const std::int64_t duration = stream->duration != AV_NOPTS_VALUE
                                    ? ff::av_rescale_q(stream->duration, stream->time_base, kMicroseconds)
                                    : kNoTime;
  return text + ", Duration: " + (duration >= 0 ? FormatTimestamp(duration) : std::string("N/A"));
}

std::string StreamLines(const AVFormatContext* context, int index) {
  const AVStream* stream = context->streams[index];
  std::string line = Format("Stream #%d", index);
  // The container id appears in hex only for formats flagged AVFMT_SHOW_IDS.
  if (context->iformat->flags & AVFMT_SHOW_IDS) line += Format("[0x%x]", stream->id);
  if (const std::string language = TagValue(stream->metadata, "language"); !language.empty())
    line += "(" + language + ")";
  const AVRational base = stream->time_base;
  // The time base is shown reduced: 2/50 prints as 1/25. av_gcd(0, 0) is 0, so the divisor falls
  // back to 1.
  const std::int64_t divisor = ff::av_gcd(base.num, base.den);
  line += Format(", %d/%d", static_cast<int>(base.num / (divisor ? divisor : 1)),
                 static_cast<int>(base.den / (divisor ? divisor : 1)));
  line += ": " + CodecText(stream) + AspectText(stream);
  if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) line += VideoRatesText(stream);
  // The stream's tags follow, indented by two spaces.
  return line + StreamTimesText(stream) + "\r\n" + TagBlock(stream->metadata, "  ");
}

// A program's provider and name are its tags "service_provider" and "service_name".
std::string ProgramLines(const AVFormatContext* context, const AVProgram* program, std::vector<bool>& shown) {
  auto tagOrNone = [program](const char* key) {
    const std::string value = TagValue(program->metadata, key);
    return value.empty() ? std::string("N/A") : value;
  };
  std::string text = Format("Program %d %s@%s\r\n", program->id, tagOrNone("service_provider").c_str(),
                            tagOrNone("service_name").c_str());
  text += TagBlock(program->metadata, "  ");
  // Indexes past the stream count are skipped, which keeps shown[index] in range. Every listed
  // stream is marked so InfoText does not print it again.
  for (unsigned i = 0; i < program->nb_stream_indexes; ++i) {
    const unsigned index = program->stream_index[i];
    if (index >= context->nb_streams) continue;
    text += StreamLines(context, static_cast<int>(index));
    shown[index] = true;
  }
  return text;
}

}  // namespace

std::string SecondsText(std::int64_t microseconds) {
  const char* sign = microseconds < 0 ? "-" : "";
  // The magnitude is taken in unsigned arithmetic so the most negative int64 does not overflow.
  // Example: -1500000 prints "-1.500000", and 1000005 prints "1.000005" because the fraction is
  // padded to six digits.
  const std::uint64_t magnitude = microseconds < 0 ? 0 - static_cast<std::uint64_t>(microseconds)
                                                   : static_cast<std::uint64_t>(microseconds);
  return Format("%s%" PRIu64 ".%.6" PRIu64, sign, magnitude / 1000000, magnitude % 1000000);
}

std::string RateText(double value, const char* unit) {
  // Works on the value rounded to hundredths. Example: 29.97 gives 2997, which is not whole, so ",
  // 29.97 fps". 25 gives 2500, whole but not a thousand, so ", 25 tbr". 90000 gives 9000000, so ",
  // 90k tbn". A value that rounds to 0 prints with two decimals.
  const long long hundredths = std::llround(value * 100);
  if (hundredths == 0 || hundredths % 100 != 0) return Format(", %3.2f %s", value, unit);
  if (hundredths % 100000 != 0) return Format(", %1.0f %s", value, unit);
  return Format(", %1.0fk %s", value / 1000, unit);
}

std::string InfoText(const AVFormatContext* context, const std::string& fileName, std::int64_t fileSize) {
  std::string text = FileLines(context, fileName, fileSize);
  std::vector<bool> shown(context->nb_streams, false);
  // Programs come first with their own streams. The loop below then lists, in index order, only
  // the streams no program listed.
  for (unsigned i = 0; i < context->nb_programs; ++i) text += ProgramLines(context, context->programs[i], shown);
  for (unsigned i = 0; i < context->nb_streams; ++i)
    if (!shown[i]) text += StreamLines(context, static_cast<int>(i));
  return text;
}

}  // namespace quib
