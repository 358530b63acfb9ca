// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/ConversionOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

#include "app/core/ChoiceValues.h"
#include "app/core/ZoomModes.h"
#include "engine/runtime/NumberText.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Only a whole-text integer is accepted. Failure throws EConvertError quoting the text, which
// stops the building of options.
long long Number(const std::string& text) {
  long long value = 0;
  if (!ParseNumber(text, value)) throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

// Trunc of the value, held within the range of the int fields it goes to
// (every value such a field can hold is exact as a double).
int Integer(double value) {
  // Clamping before trunc keeps the cast defined for huge values; for example, 3e9 becomes
  // INT32_MAX.
  return static_cast<int>(std::trunc(std::clamp(value, double{INT32_MIN}, double{INT32_MAX})));
}

// Exact, case-sensitive comparison. Callers pass the lowered keyword where its case may vary.
bool IsOneOf(const std::string& value, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* name) { return value == name; });
}

// Disc formats run through a target.
void ApplyDiscTarget(const std::string& keyword, const std::string& videoSize, TOutputOptions& output) {
  struct TDisc {
    const char* Keyword;
    int Target, Norm;
    const char* WideSize;  // the frame size that means 16:9; null: always 4:3
  };
  // Only the DVD entries name a wide size; VCD and SVCD always get 4:3.
  static const TDisc kDiscs[] = {
      {"ntsc-dvd", 3, 2, "720x480"}, {"pal-dvd", 3, 1, "720x576"},  {"ntsc-vcd", 1, 2, nullptr},
      {"pal-vcd", 1, 1, nullptr},    {"ntsc-svcd", 2, 2, nullptr}, {"pal-svcd", 2, 1, nullptr},
  };
  // Every entry is checked, but the keywords are distinct, so at most one sets the fields. Any
  // other keyword leaves output untouched.
  for (const TDisc& disc : kDiscs) {
    if (keyword != disc.Keyword) continue;
    output.TargetType = disc.Target;
    output.TargetNorm = disc.Norm;
    // For example, "pal-dvd" with size "720x576" gives 16:9, and any other size gives 4:3.
    output.AspectRatio = disc.WideSize && videoSize == disc.WideSize ? "16:9" : "4:3";
  }
}

// "as source", or a value that is no number, keeps the source's value when
// the format's list allows it, else takes the format's default.
std::optional<int> Resolved(const std::string& listText, double sourceValue, std::int64_t sourceExact,
                           const std::string& formatDefault, double defaultScale) {
  // A source value between the list's lowest and highest entries is kept exactly. For example,
  // list "as source,32,320" and a 96 kbit/s source keep 96000.
  if (InChoiceRange(listText, sourceValue)) return Integer(static_cast<double>(sourceExact));
  // A default of "as source", with the source out of range, leaves the output field unset.
  if (Lower(formatDefault) == kAsSource) return std::nullopt;
  double value = 0;
  // The default may have a fraction and is scaled after parsing, so "128" with scale 1000 gives
  // 128000.
  if (!ParseNumber(formatDefault, value)) throw EConvertError("'" + formatDefault + "' is not a valid integer value");
  const int scaled = Integer(value * defaultScale);
  // A zero or negative result sets nothing.
  if (scaled <= 0) return std::nullopt;
  return scaled;
}

void SetSampleRate(const TFormatChoices& choices, const TSourceFacts& source, TOutputOptions& output) {
  const std::string& rate = choices.Values[clSampleRate];
  long long value = 0;
  // An explicit number wins. A non-positive one sets nothing and does not fall back to the source.
  if (rate != kAsSource && ParseNumber(rate, value)) {
    if (value > 0) output.AudioSampleRate = Integer(value);
    return;
  }
  if (const auto resolved = Resolved(choices.Lists[clSampleRate], source.SampleRate, source.SampleRate,
                                     choices.FallbackValues[clSampleRate], 1))
    output.AudioSampleRate = *resolved;
}

void SetAudioBitRate(const TFormatChoices& choices, const TSourceFacts& source, TOutputOptions& output) {
  const std::string& rate = choices.Values[clAudioBitRate];
  double value = 0;
  if (rate != kAsSource && ParseNumber(rate, value)) {
    // The choice is in kbit/s, so "128" becomes 128000.
    if (value > 0) output.AudioBitrate = Integer(value * 1000);
    return;
  }
  // The range test is in kbit/s, while the kept value stays in bit/s.
  if (const auto resolved = Resolved(choices.Lists[clAudioBitRate], source.AudioBitRate / 1000.0,
                                     source.AudioBitRate, choices.FallbackValues[clAudioBitRate], 1000))
    output.AudioBitrate = *resolved;
}

void SetVolume(const TFormatChoices& choices, TOutputOptions& output) {
  const std::string& volume = choices.Values[clVolume];
  // "256" means 100 %, so only other values are passed. A volume that is not an integer throws
  // through Number.
  if (volume != "256") output.AudioVolume = Integer(Number(volume));
}

// Formats without video.
void BuildAudioOnly(const TFormatChoices& choices, const std::string& keyword, const TSourceFacts& source,
                    TOutputOptions& output, TInputOptions& input) {
  output.AudioCodec = choices.Values[clAudioEncoder];
  // Only these keywords are forced as the container; any other leaves ForceFormat unset.
  if (IsOneOf(keyword, {"amr", "ac3", "asf", "aiff", "au", "voc", "flac", "flv", "avi", "matroska", "mmf"}))
    output.ForceFormat = keyword;
  const std::string& channels = choices.Values[clChannel];
  long long count = 0;
  // Only a positive count sets channels; "as source" keeps the source's layout.
  if (channels != kAsSource && ParseNumber(channels, count) && count > 0) output.AudioChannels = Integer(count);
  SetSampleRate(choices, source, output);
  SetAudioBitRate(choices, source, output);
  SetVolume(choices, output);
  // Video is turned off on the input (vn=1) as well as on the output, and subtitles on the output.
  input.ExtraOptions = "vn=1";
  output.DisableVideo = true;
  output.DisableSubtitle = true;
}

// The H.264 preset of a device, or the MP4 one; Matroska has no device
// limits, so it keeps the encoder's own defaults and the bit rate as asked.
std::string X264Preset(const std::string& keyword) {
  // For example, "ipod" gives "libx264-ipod", and any other keyword except matroska gives
  // "libx264-mp4".
  if (IsOneOf(keyword, {"psp", "ipod", "ps3"})) return "libx264-" + keyword;
  if (keyword == "matroska") return {};
  return "libx264-mp4";
}

// The video encoder, its preset, bit rate, frame rate and container.
void SetVideoEncoding(const TFormatChoices& choices, const std::string& keyword, const TSourceFacts& source,
                      TOutputOptions& output) {
  const std::string& encoder = choices.Values[clVideoEncoder];
  // Only names on the passed list become VideoCodec; anything else leaves it unset.
  if (IsPassedVideoEncoder(encoder)) output.VideoCodec = encoder;
  // mpeg2video also sets TargetType 3, the same value the DVD entries use.
  if (encoder == "mpeg2video") output.TargetType = 3;
  if (encoder == "libx264") output.VideoPreset = X264Preset(keyword);
  // Encoders whose own default speed is far below real time.
  if (IsOneOf(encoder, {"libx265", "libvpx-vp9", "libsvtav1"})) output.VideoPreset = encoder + "-realtime";
  // Without video streams, video is turned off after the encoder is chosen, so no bit rate, frame
  // rate or size is set.
  if (source.VideoStreams == 0) {
    output.DisableVideo = true;
    return;
  }
  const std::string& bitRate = choices.Values[clVideoBitRate];
  long long value = 0;
  if (bitRate != kAsSource && ParseNumber(bitRate, value)) {
    // Multiplying in double lets an oversized value clamp in Integer instead of overflowing.
    if (value > 0) output.VideoBitrate = Integer(static_cast<double>(value) * 1000);
  } else if (const auto resolved = Resolved(choices.Lists[clVideoBitRate], source.VideoBitRate / 1000.0,
                                            source.VideoBitRate, choices.FallbackValues[clVideoBitRate], 1000)) {
    output.VideoBitrate = *resolved;
  }
  const std::string& frameRate = choices.Values[clFrameRate];
  double rate = 0;
  // The frame rate is passed as its text, e.g. "29.97", once it reads as a positive number.
  if (frameRate != kAsSource && ParseNumber(frameRate, rate) && rate > 0) output.FrameRate = frameRate;
  // The test uses the lowered keyword, but ForceFormat takes choices.Keyword in its own case.
  if (IsOneOf(keyword, {"ipod", "3gp", "3g2", "avi", "psp", "mov", "vcd", "flv", "mpegts", "vob", "asf", "dv"}))
    output.ForceFormat = choices.Keyword;
}

// H.263 takes only its five picture sizes; others snap up to the next one.
void SnapH263(const std::string& videoSize, int& width, int& height) {
  // This is a substring search in the list text, so "176x144" passes unchanged. Sizes up to 176
  // wide also stay as they are.
  if (std::string("704x576,352x288,176x144,160x120,128x96").find(videoSize) != std::string::npos) return;
  // For example, 320x240 becomes 352x288, and 640x480 becomes 704x576.
  if (width > 176 && width <= 352) width = 352, height = 288;
  if (width > 352 && width <= 704) width = 704, height = 576;
  if (width > 704) width = 704, height = 576;
}

// The frame size and the zoom mode.
void SetFrameSize(const TFormatChoices& choices, const TlvFilesRecord& item, const TSourceFacts& source,
                  TUserPrompts& prompts, TOutputOptions& output) {
  std::string size = choices.Values[clVideoSize];
  int width = 0, height = 0;
  const auto x = size.find('x');
  // A size is shaped when it has an 'x' with text on both sides, as in "320x240"; "x240" and
  // "320x" are not.
  const bool shaped = size != kAsSource && x != std::string::npos && x >= 1 && x + 1 < size.size();
  if (shaped) {
    long long value = 0;
    // An unreadable side falls back to the source's dimension. "abcx240" with a 640-wide source
    // gives 640x240.
    width = ParseNumber(size.substr(0, x), value) ? Integer(value) : source.Width;
    height = ParseNumber(size.substr(x + 1), value) ? Integer(value) : source.Height;
    // This reads the VideoCodec set by SetVideoEncoding, so that call must come first.
    if (Lower(output.VideoCodec) == "h263") SnapH263(size, width, height);
  } else if (size != kAsSource) {
    // A malformed size asks the user: yes gives 320x240, and no falls back to the source size.
    if (prompts.AskYesNo("Warning", "Error output Video Size.Use the default size 320x240?")) {
      width = 320, height = 240;
    } else {
      size = kAsSource;
    }
  }
  if (size == kAsSource) width = source.Width, height = source.Height;
  // Crop bands of -1 in output become 0 before the zoom mode works out its filters.
  for (int* band : {&output.CropTop, &output.CropBottom, &output.CropLeft, &output.CropRight})
    if (*band == -1) *band = 0;
  const TZoomInput zoom{width,        height,      source.Width,   source.Height,
                        item.CropLeft, item.CropTop, item.CropRight, item.CropBottom};
  // The zoom chain is appended after any filters already in output, joined by a comma.
  const std::string chain = ApplyZoomMode(item.ZoomMode, zoom, output);
  if (!chain.empty()) output.VideoFilters = output.VideoFilters.empty() ? chain : output.VideoFilters + "," + chain;
}

// The audio of a video format.
void SetAudioOfVideo(const TFormatChoices& choices, const TSourceFacts& source, TOutputOptions& output) {
  std::string encoder = choices.Values[clAudioEncoder];
  // The display name is turned into the encoder name the option builder expects.
  if (encoder == "libamr_nb") encoder = "libopencore_amrnb";
  output.AudioCodec = encoder;
  // A blank encoder turns audio off, though AudioCodec still holds that text.
  if (Trim(encoder).empty()) output.DisableAudio = true;
  const std::string& channels = choices.Values[clChannel];
  long long count = 0;
  // Any count that parses is passed here, with no positive test as in the audio-only path.
  if (channels != kAsSource && ParseNumber(channels, count)) output.AudioChannels = Integer(count);
  SetVolume(choices, output);
  SetSampleRate(choices, source, output);
  SetAudioBitRate(choices, source, output);
}

}  // namespace

// Only these names are copied into VideoCodec; any other choice, an empty one included, leaves the
// codec unset.
bool IsPassedVideoEncoder(const std::string& name) {
  return IsOneOf(name, {"mpeg4", "libxvid", "mpeg1video", "mpeg2video", "msmpeg4", "msmpeg4v1", "msmpeg4v2", "huffyuv",
                        "dvvideo", "rawvideo", "h263p", "h263", "rv10", "rv20", "ljpeg", "mjpeg", "svq1", "zlib",
                        "wmv1", "wmv2", "libx264", "libx265", "libvpx-vp9", "libsvtav1"});
}

// The range runs from the first entry, or the second when the first is "as source", to the last.
// "as source,32,64,320" gives 32..320. A list with no comma, or one starting with a comma, is
// never in range.
bool InChoiceRange(const std::string& listText, double value) {
  const auto firstComma = listText.find(',');
  if (firstComma == std::string::npos || firstComma == 0) return false;
  std::string minimum = listText.substr(0, firstComma);
  if (Lower(minimum) == kAsSource && firstComma + 1 < listText.size()) {
    const auto next = listText.find(',', firstComma + 1);
    minimum = listText.substr(firstComma + 1, next == std::string::npos ? std::string::npos : next - firstComma - 1);
  }
  const auto lastComma = listText.rfind(',');
  // With a single comma the maximum is the minimum, so "as source,64" accepts only 64.
  const std::string maximum = lastComma != firstComma ? listText.substr(lastComma + 1) : minimum;
  // Number throws when an end entry is not an integer, e.g. "44.1".
  return static_cast<double>(Number(minimum)) <= value && value <= static_cast<double>(Number(maximum));
}

void BuildConversionOptions(const TFormatChoices& choices, const TlvFilesRecord& item, const TSourceFacts& source,
                            TUserPrompts& prompts, TOutputOptions& output, TInputOptions& input) {
  const std::string keyword = Lower(choices.Keyword);
  // Disc keywords set target, norm and aspect first. SetVideoEncoding may later set TargetType 3
  // for mpeg2video.
  ApplyDiscTarget(keyword, choices.Values[clVideoSize], output);
  // Audio-only formats return here with video and subtitles off.
  if (choices.AudioOnly()) {
    BuildAudioOnly(choices, keyword, source, output, input);
    return;
  }
  SetVideoEncoding(choices, keyword, source, output);
  // The frame size is skipped when SetVideoEncoding turned video off.
  if (!output.DisableVideo) SetFrameSize(choices, item, source, prompts, output);
  // Audio is set for every video format, with or without video streams.
  SetAudioOfVideo(choices, source, output);
}

}  // namespace quib
