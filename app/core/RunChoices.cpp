// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/RunChoices.h"

#include <algorithm>
#include <cstdlib>

#include "app/core/ChoiceValues.h"
#include "app/core/SettingsInput.h"
#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/NumberText.h"
#include "engine/runtime/TextFormat.h"
#include "engine/transcoder/LegacyOptions.h"

namespace quib {
namespace {

std::string Listed(const std::vector<std::string>& entries) {
  std::string text;
  for (std::size_t i = 0; i < entries.size(); ++i) text += (i == 0 ? "" : ", ") + entries[i];
  return text;
}

bool HasAsSource(const std::vector<std::string>& entries) {
  return std::any_of(entries.begin(), entries.end(), [](const std::string& e) { return Lower(e) == kAsSource; });
}

// The numbers of a list, without "as source".
std::vector<double> Numbers(const std::vector<std::string>& entries) {
  // Entries are trimmed before parsing; those that are no number, such as "as source", are
  // dropped.
  std::vector<double> numbers;
  for (const std::string& entry : entries) {
    double value = 0;
    if (ParseNumber(Trim(entry), value)) numbers.push_back(value);
  }
  return numbers;
}

// Only the span from the smallest to the largest number counts: a list of 64, 128 and 320 takes
// 200. A list with no numbers takes nothing.
bool WithinList(const std::vector<std::string>& entries, double value) {
  const std::vector<double> numbers = Numbers(entries);
  if (numbers.empty()) return false;
  const auto [low, high] = std::minmax_element(numbers.begin(), numbers.end());
  return *low <= value && value <= *high;
}

// The sample rates the chosen audio encoder takes; empty when it takes any.
std::vector<int> EncoderSampleRates(const std::string& encoder) {
  // Empty when no encoder is named, the codec library is not loaded, the encoder is not found or
  // it lists no rates; the list ends at its zero entry and is sorted so refusals name rates in
  // ascending order.
  if (encoder.empty() || !FFLoader().IsLoaded(liCodec)) return {};
  const AVCodec* codec = ff::avcodec_find_encoder_by_name(UsableEncoderName(encoder).c_str());
  std::vector<int> rates;
  for (const int* rate = codec ? codec->supported_samplerates : nullptr; rate && *rate; ++rate) rates.push_back(*rate);
  std::sort(rates.begin(), rates.end());
  return rates;
}

// Value is the trimmed text of the current Apply; a check writes into Choices only when it
// accepts, so a refused value leaves the run's choices as they were.
class TRunChoiceCheck {
public:
  TRunChoiceCheck(TFormatChoices& choices, const TEncoderCheck& hasEncoder) : Choices(choices), HasEncoder(hasEncoder) {}

  std::string Apply(TRunChoice choice, const std::string& value) {
    Value = value;
    switch (choice) {
      case rcVideoSize: return Size();
      case rcZoom: return Zoom();
      // Bit rates use the dialog's text checks: whole numbers for video, decimals allowed for
      // audio.
      case rcVideoBitRate: return Typed(clVideoBitRate, IsWholeNumberText(value));
      case rcFrameRate: return Entry(clFrameRate);
      case rcAudioBitRate: return Typed(clAudioBitRate, IsDecimalText(value));
      case rcSampleRate: return SampleRate();
      case rcChannels: return Entry(clChannel);
      case rcVolume: return Entry(clVolume);
      case rcVideoEncoder: return Encoder(clVideoEncoder);
      case rcAudioEncoder: return Encoder(clAudioEncoder);
    }
    return "unknown choice";
  }

private:
  std::vector<std::string> Entries(TChoiceList list) const { return ChoiceEntries(Choices.Lists[list]); }

  std::string Refused(TChoiceList list, const std::string& allowed) const {
    const std::vector<std::string> entries = Entries(list);
    if (entries.empty()) return "the format has no such choice";
    return "the format takes " + allowed;
  }

  // An entry of the list, given as shown or as stored ("2" for "stereo 2 channels", "50" for "50%").
  std::string Entry(TChoiceList list) {
    for (const std::string& entry : Entries(list)) {
      const std::optional<std::string> stored = StoredChoiceValue(list, entry);
      // A match is the shown text case-insensitively, a volume without its percent sign ("50" for
      // "50%"), or a channel count by its stored value; an entry with no stored value is never
      // taken.
      const bool named = Lower(Trim(entry)) == Lower(Value) || (list == clVolume && entry == Value + "%") ||
                         (list == clChannel && stored && *stored == Value);
      if (named && stored) {
        Choices.Values[list] = *stored;
        return {};
      }
    }
    return Refused(list, Listed(Entries(list)));
  }

  // A typed value as the dialog takes it, within the list's numbers, or "as source" when listed.
  std::string Typed(TChoiceList list, bool wellFormed) {
    const std::vector<std::string> entries = Entries(list);
    if (entries.empty()) return Refused(list, "");
    if (Lower(Value) == kAsSource && HasAsSource(entries)) return Take(list, kAsSource);
    double number = 0;
    // The value is kept as typed, e.g. "200" against 64 to 320; zero, negatives and text the check
    // rejects are refused with the range.
    if (wellFormed && ParseNumber(Value, number) && number > 0 && WithinList(entries, number)) return Take(list, Value);
    return Refused(list, RangeText(entries));
  }

  std::string RangeText(const std::vector<std::string>& entries) const {
    const std::vector<double> numbers = Numbers(entries);
    const auto [low, high] = std::minmax_element(numbers.begin(), numbers.end());
    // "44100" for one number, "8000 to 48000" for more, with " or as source" when that entry is
    // listed.
    std::string text = numbers.size() == 1 ? Format("%g", *low) : Format("%g to %g", *low, *high);
    return HasAsSource(entries) ? text + " or as source" : text;
  }

  std::string SampleRate() {
    const std::string refusal = Typed(clSampleRate, IsWholeNumberText(Value));
    // Only a number that passed the list's range is checked against the encoder's rates.
    if (!refusal.empty() || Lower(Value) == kAsSource) return refusal;
    const std::vector<int> rates = EncoderSampleRates(Choices.Values[clAudioEncoder]);
    // List 8000 to 48000, encoder taking 8000 and 16000: "11025" passes the range but is refused
    // with "the encoder takes 8000, 16000"; only the encoder's rates inside the list's range are
    // named.
    if (rates.empty() || std::find(rates.begin(), rates.end(), std::atoi(Value.c_str())) != rates.end()) return {};
    std::vector<std::string> taken;
    for (const int rate : rates)
      if (WithinList(Entries(clSampleRate), rate)) taken.push_back(std::to_string(rate));
    return "the encoder takes " + Listed(taken);
  }

  // "as source", or an even width and height up to the largest the list offers;
  // a list of one size takes only that size.
  std::string Size() {
    const std::vector<std::string> entries = Entries(clVideoSize);
    if (entries.empty()) return Refused(clVideoSize, "");
    // A single size is matched whole, case-insensitively, and stored in the list's own spelling.
    if (entries.size() == 1) return Lower(Value) == Lower(entries[0]) ? Take(clVideoSize, entries[0]) : Refused(clVideoSize, entries[0]);
    if (Lower(Value) == kAsSource) return Take(clVideoSize, kAsSource);
    int widest = 0, highest = 0;
    // The limits are the largest width and the largest height over all entries, not of one entry:
    // 1280x720 and 720x1280 allow 1280x1280. Entries without an 'x' are skipped.
    for (const std::string& entry : entries) {
      const auto x = entry.find('x');
      if (x == std::string::npos) continue;
      widest = std::max(widest, std::atoi(entry.c_str()));
      highest = std::max(highest, std::atoi(entry.c_str() + x + 1));
    }
    const std::string allowed = Format("even sizes up to %dx%d or as source", widest, highest);
    const TFrameSizeResult check = CheckFrameSize(Value);
    if (check.Check != fsAccepted) return Refused(clVideoSize, allowed);
    const auto x = Value.rfind('x');
    const long width = std::atol(Value.c_str()), height = std::atol(Value.c_str() + x + 1);
    // The text on either side of the last 'x' gives width and height, each from 2 up to its limit.
    if (width < 2 || height < 2 || width > widest || height > highest) return Refused(clVideoSize, allowed);
    return Take(clVideoSize, Value);
  }

  std::string Zoom() {
    // A format with no video encoder list has no zoom either; the reason names that missing
    // choice.
    if (Entries(clVideoEncoder).empty()) return Refused(clVideoEncoder, "");
    for (const char* mode : {"full", "lbox", "pan", "center"})
      if (Value == mode) {
        Choices.Zoom = mode;
        return {};
      }
    return "the zoom is one of full, lbox, pan, center";
  }

  // An encoder as the settings dialog shows it, when the libraries have it.
  std::string Encoder(TChoiceList list) {
    std::vector<std::string> usable;
    // Only encoders the libraries can use are matched and named in a refusal.
    for (const std::string& entry : Entries(list))
      if (EncoderEntryUsable(list, entry, HasEncoder)) usable.push_back(entry);
    for (const std::string& entry : usable)
      if (Lower(entry) == Lower(Value)) {
        Choices.Values[list] = *StoredChoiceValue(list, entry);
        // GSM sets 8000 Hz mono over any earlier sample rate and channel choice, so only those
        // given after the encoder replace it.
        if (Lower(entry) == "gsm") Choices.Values[clSampleRate] = "8000", Choices.Values[clChannel] = "1";
        return {};
      }
    return Refused(list, Listed(usable));
  }

  std::string Take(TChoiceList list, const std::string& value) {
    Choices.Values[list] = value;
    return {};
  }

  TFormatChoices& Choices;
  const TEncoderCheck& HasEncoder;
  std::string Value;
};

}  // namespace

std::string ApplyRunChoice(TFormatChoices& choices, TRunChoice choice, const std::string& value,
                           const TEncoderCheck& hasEncoder) {
  // The value is trimmed once here, so each check sees it without surrounding spaces; the checker
  // lives only for this call.
  return TRunChoiceCheck(choices, hasEncoder).Apply(choice, Trim(value));
}

}  // namespace quib
