// SPDX-License-Identifier: GPL-2.0-or-later
// What the shipped format file promises: every catalogue format (and the
// default code 1) is defined, its lists hold values the settings dialog and
// the conversion understand, and every choice, turned into task records by
// the option builder, works with this build's encoders and containers.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "app/core/ChoiceValues.h"
#include "app/core/ConversionOptions.h"
#include "app/core/FormatCatalogue.h"
#include "engine/runtime/NumberText.h"
#include "app/core/SettingsStore.h"
#include "engine/transcoder/LegacyOptions.h"
#include "engine/transcoder/EncoderEnd.h"
#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/TextFormat.h"
#include "tests/app/core/CoreTestSupport.h"
#include "engine/runtime/LibraryHandles.h"
#include "tests/support/LibraryCheck.h"
#include "tests/support/MediaFactory.h"
#include "tests/support/MediaReader.h"

namespace quib {
namespace {

// Built once and shared by every test. It has no settings path, so only the shipped format file is
// read.
const TSettingsStore& Shipped() {
  static const TSettingsStore store("", QUIB_SHIPPED_FORMAT_FILE);
  return store;
}

// The catalogue codes with the default code put in at position 1, right after code 0, so the
// default format is checked like the others.
std::vector<int> DefinedCodes() {
  std::vector<int> codes = CatalogueFormatCodes();
  codes.insert(codes.begin() + 1, kDefaultFormatCode);
  return codes;
}

// What sources bring to the "as source" choices. The builder leaves the frame
// rate and the channels to the source, so those go to the encoder as they are.
const AVRational kSourceRates[] = {{15, 1}, {24000, 1001}, {25, 1}, {30000, 1001}, {50, 1}, {60000, 1001}};
// The sizes, bit rates and sample rates below feed Sources. The frame rates and channel counts are
// used instead when a task leaves them to the source.
const std::pair<int, int> kSourceSizes[] = {{176, 144}, {320, 240}, {640, 360}, {1280, 720}, {1920, 1080}};
const std::int64_t kSourceVideoBitRates[] = {300000, 1000000, 5000000, 20000000};
const int kSourceSampleRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};
const std::int64_t kSourceAudioBitRates[] = {32000, 64000, 125000, 128000, 192000, 320000, 1411200};
const int kSourceChannels[] = {1, 2, 6};
// The base source that Sources copies and varies one fact at a time.
const TSourceFacts kTypicalSource{1, 640, 360, 1000000, 44100, 128000};

// The typical source, and it again with one of its facts changed to each value above.
std::vector<TSourceFacts> Sources() {
  // One typical source plus 5 sizes, 4 video bit rates, 8 sample rates and 7 audio bit rates gives
  // 25 sources. Each is a fresh copy of the typical source, so only one fact differs from it.
  std::vector<TSourceFacts> sources{kTypicalSource};
  const auto vary = [&](const auto& values, const auto& set) {
    for (const auto& value : values) {
      TSourceFacts source = kTypicalSource;
      set(source, value);
      sources.push_back(source);
    }
  };
  vary(kSourceSizes, [](TSourceFacts& s, std::pair<int, int> size) { std::tie(s.Width, s.Height) = size; });
  vary(kSourceVideoBitRates, [](TSourceFacts& s, std::int64_t rate) { s.VideoBitRate = rate; });
  vary(kSourceSampleRates, [](TSourceFacts& s, int rate) { s.SampleRate = rate; });
  vary(kSourceAudioBitRates, [](TSourceFacts& s, std::int64_t rate) { s.AudioBitRate = rate; });
  return sources;
}

// Case is ignored, so "As Source" also counts.
bool IsAsSource(const std::string& entry) { return Lower(entry) == "as source"; }

// A failed parse records a test failure and gives 0.
double Number(const std::string& text) {
  double value = 0;
  EXPECT_TRUE(ParseNumber(text, value)) << text;
  return value;
}

// A sound-only format has "null" as its video encoder list text.
bool HasVideo(int code) { return Shipped().ChoiceListText(code, clVideoEncoder) != "null"; }

std::vector<std::string> ListOf(int code, TChoiceList list) {
  return ChoiceEntries(Shipped().ChoiceListText(code, list));
}

// at throws if the format file's default index is outside the list.
std::string DefaultEntry(int code, TChoiceList list) {
  return ListOf(code, list).at(static_cast<std::size_t>(Shipped().DefaultChoiceIndex(code, list)));
}

// The value the format itself supplies for a list, as read through ReadFormatChoices.
std::string FormatDefault(int code, TChoiceList list) {
  return ReadFormatChoices(Shipped(), code).FallbackValues[list];
}

// av_parse_video_size fills the width and height. On failure it records a failure and returns 0x0.
std::pair<int, int> SizeOf(const std::string& text) {
  int width = 0, height = 0;
  EXPECT_GE(ff::av_parse_video_size(&width, &height, text.c_str()), 0) << text;
  return {width, height};
}

using TChosen = std::map<TChoiceList, std::string>;

// The task records the option builder makes of a format for a source, after
// the settings dialog stored the chosen entries and every other list's
// default entry; the picture is stretched to the chosen size.
TOutputOptions Task(int code, const TChosen& chosen, const TSourceFacts& source) {
  // One settings file in the temp folder, shared by every call and never cleared between tests.
  static const TSettingsStore settings(test::TempDir() + "format-file-settings.ini", QUIB_SHIPPED_FORMAT_FILE);
  // What the file holds: writing is slow, so only changes are written.
  static std::map<std::pair<int, TChoiceList>, std::string> stored;
  // Lists with no entries get nothing stored. Every other list gets the chosen entry or its
  // default entry, translated to its stored value. An entry with no stored form is a failure and
  // is stored as empty.
  for (int i = 0; i < kChoiceListCount; ++i) {
    const auto list = static_cast<TChoiceList>(i);
    if (ListOf(code, list).empty()) continue;
    const auto it = chosen.find(list);
    const std::string entry = it != chosen.end() ? it->second : DefaultEntry(code, list);
    const std::string value = StoredChoiceValue(list, entry).value_or("");
    EXPECT_FALSE(value.empty()) << entry;
    std::string& held = stored[{code, list}];
    // The cache is updated in the same step that writes, so the next call compares against the new
    // value.
    if (held != value) settings.SetChoiceValue(code, list, held = value);
  }
  // The "full" zoom stretches the picture to the chosen size. Any prompt the builder shows fails
  // the test, and only the output records are returned.
  TlvFilesRecord item;
  item.ZoomMode = "full";
  test::TFakePrompts prompts;
  TOutputOptions output;
  TInputOptions input;
  BuildConversionOptions(ReadFormatChoices(settings, code), item, source, prompts, output, input);
  EXPECT_TRUE(prompts.Shown.empty());
  return output;
}

// The tasks of each entry of one list, an "as source" entry (or a list
// without entries) with each of the sources.
std::vector<TOutputOptions> TasksOfList(int code, TChoiceList list, TChosen chosen) {
  // chosen is taken by value, so the caller's map stays as it was. An empty list is tried as one
  // "as source" entry. Such an entry yields a task for each of the 25 sources, while any other
  // entry yields one task with the typical source.
  std::vector<TOutputOptions> tasks;
  std::vector<std::string> entries = ListOf(code, list);
  if (entries.empty()) entries.push_back("as source");
  for (const std::string& entry : entries) {
    chosen[list] = entry;
    if (!IsAsSource(entry)) tasks.push_back(Task(code, chosen, kTypicalSource));
    else
      for (const TSourceFacts& source : Sources()) tasks.push_back(Task(code, chosen, source));
  }
  return tasks;
}

// The container the engine writes a task in: the forced one, else the one of the file's extension.
const AVOutputFormat* ContainerOf(int code, const TOutputOptions& task) {
  // av_guess_format looks up a short container name, or else matches the extension of a made-up
  // file name.
  if (!task.ForceFormat.empty()) return ff::av_guess_format(task.ForceFormat.c_str(), nullptr, nullptr);
  return ff::av_guess_format(nullptr, ("output." + Shipped().FileExt(code)).c_str(), nullptr);
}

// The encoder the engine picks: the named one as it translates names, else the container's own.
const AVCodec* EncoderOf(int code, const TOutputOptions& task, AVMediaType type) {
  const std::string& name = type == AVMEDIA_TYPE_VIDEO ? task.VideoCodec : task.AudioCodec;
  // A named encoder is looked up under the engine's translated name. Otherwise av_guess_codec
  // gives the container's default codec id for the media type.
  if (!name.empty()) return ff::avcodec_find_encoder_by_name(TranslateEncoderName(name).c_str());
  const std::string file = "output." + Shipped().FileExt(code);
  return ff::avcodec_find_encoder(ff::av_guess_codec(ContainerOf(code, task), nullptr, file.c_str(), nullptr, type));
}

// What the transcoder gives the encoder: the nearest rate the encoder lists.
AVRational EncoderFrameRate(const AVCodec* codec, AVRational rate) {
  // supported_framerates is a list ending in a zero entry, and null means any rate.
  // av_find_nearest_q_idx picks the closest: 24000/1001 against a list of 25 and 30000/1001 gives
  // 25.
  if (!codec->supported_framerates) return rate;
  return codec->supported_framerates[ff::av_find_nearest_q_idx(rate, codec->supported_framerates)];
}

// Picks the closest listed rate, and the strict < keeps the earlier one on a tie. Given 12000
// against 8000 and 16000, the result is 8000. A null list leaves the rate unchanged.
int EncoderSampleRate(const AVCodec* codec, int rate) {
  if (!codec->supported_samplerates) return rate;
  int best = codec->supported_samplerates[0];
  for (const int* r = codec->supported_samplerates; *r; ++r)
    if (std::abs(*r - rate) < std::abs(best - rate)) best = *r;
  return best;
}

struct TVideoChoice {
  const AVCodec* Codec;
  int Width, Height;
  AVRational Rate;
  long BitRate;     // 0: the encoder's default
  bool DiscLimits;  // the DVD target's rate limits apply
};

struct TAudioChoice {
  const AVCodec* Codec;
  int SampleRate, Channels;
  long BitRate;  // 0: the encoder's default
};

// What a task asks of the video encoder; a frame rate left to the source is each of the sources' rates.
std::vector<TVideoChoice> VideoChoicesOf(int code, const TOutputOptions& task) {
  // A missing encoder or frame size records a failure and yields no choices.
  const AVCodec* codec = EncoderOf(code, task, AVMEDIA_TYPE_VIDEO);
  EXPECT_TRUE(codec && !task.FrameSize.empty()) << task.VideoCodec << " " << task.FrameSize;
  if (!codec || task.FrameSize.empty()) return {};
  const auto [width, height] = SizeOf(task.FrameSize);
  std::vector<AVRational> rates(std::begin(kSourceRates), std::end(kSourceRates));
  // A set frame rate gives one choice. An empty one gives six, one per rate in kSourceRates, each
  // moved to the nearest rate the encoder lists.
  if (!task.FrameRate.empty()) {
    rates.assign(1, AVRational{0, 1});
    EXPECT_GE(ff::av_parse_video_rate(&rates[0], task.FrameRate.c_str()), 0) << task.FrameRate;
  }
  std::vector<TVideoChoice> choices;
  for (const AVRational rate : rates)
    choices.push_back({codec, width, height, EncoderFrameRate(codec, rate), std::max(task.VideoBitrate, 0),
                       task.TargetType == 3});
  return choices;
}

// What a task asks of the audio encoder; channels left to the source are each of the sources' counts.
std::vector<TAudioChoice> AudioChoicesOf(int code, const TOutputOptions& task) {
  EXPECT_FALSE(task.DisableAudio);
  const AVCodec* codec = EncoderOf(code, task, AVMEDIA_TYPE_AUDIO);
  EXPECT_TRUE(codec) << task.AudioCodec;
  if (!codec) return {};
  // Channels of 0 or less are left to the source and tried as 1, 2 and 6. A sample rate of 0 or
  // less falls back to the typical source's rate.
  std::vector<int> channels(std::begin(kSourceChannels), std::end(kSourceChannels));
  if (task.AudioChannels > 0) channels.assign(1, task.AudioChannels);
  std::vector<TAudioChoice> choices;
  for (const int count : channels)
    choices.push_back({codec, task.AudioSampleRate > 0 ? task.AudioSampleRate : kTypicalSource.SampleRate, count,
                       std::max(task.AudioBitrate, 0)});
  return choices;
}

// The text serves both as the key for skipping repeated choices and as the failure message.
std::string Describe(const TVideoChoice& c) {
  return Format("%s %dx%d %d/%d fps %ld bit/s", c.Codec->name, c.Width, c.Height, c.Rate.num, c.Rate.den, c.BitRate);
}

std::string Describe(const TAudioChoice& c) {
  return Format("%s %d Hz %d channels %ld bit/s", c.Codec->name, c.SampleRate, c.Channels, c.BitRate);
}

// The context is freed by TCodecContextPtr on return. The time base is the inverse of the frame
// rate, so 30000/1001 gives 1001/30000. The encoder's first pixel format is used, or YUV420P if it
// lists none, and a single thread is used.
void OpenVideoEncoder(const TVideoChoice& choice, const AVOutputFormat* container) {
  TCodecContextPtr context(ff::avcodec_alloc_context3(choice.Codec));
  AVCodecContext* c = context.get();
  c->width = choice.Width;
  c->height = choice.Height;
  c->framerate = choice.Rate;
  c->time_base = av_inv_q(c->framerate);
  c->pix_fmt = choice.Codec->pix_fmts ? choice.Codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
  if (choice.BitRate > 0) c->bit_rate = choice.BitRate;
  c->thread_count = 1;
  // A container that keeps codec headers globally needs the encoder to produce them that way.
  if (container->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (choice.DiscLimits) {
    c->rc_max_rate = 9000000;
    c->rc_buffer_size = 1835008;
    c->gop_size = 15;
  }
  // Any error code from opening fails the test with the choice described. The opened context then
  // goes to EndEncoder.
  test::Check(ff::avcodec_open2(c, choice.Codec, nullptr), "open " + Describe(choice));
  EndEncoder(c, false);
}

void OpenAudioEncoder(const TAudioChoice& choice) {
  TCodecContextPtr context(ff::avcodec_alloc_context3(choice.Codec));
  AVCodecContext* c = context.get();
  // The rate is moved to one the encoder lists, and the time base is one sample long. The default
  // layout for the channel count is used, with the first sample format or S16 if the encoder lists
  // none.
  c->sample_rate = EncoderSampleRate(choice.Codec, choice.SampleRate);
  c->time_base = AVRational{1, c->sample_rate};
  ff::av_channel_layout_default(&c->ch_layout, choice.Channels);
  c->sample_fmt = choice.Codec->sample_fmts ? choice.Codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  if (choice.BitRate > 0) c->bit_rate = choice.BitRate;
  test::Check(ff::avcodec_open2(c, choice.Codec, nullptr), "open " + Describe(choice));
}

// Every list key must exist even when its list is empty. A video list may be empty only for a
// sound-only format or for the video bit rate, and a sound list only for the audio bit rate. The
// default index must point into the list.
TEST(FormatFile, DefinesEveryFormatWithListsTheDialogUnderstands) {
  for (const int code : DefinedCodes()) {
    SCOPED_TRACE(Format("formatInfo%d", code));
    const TSettingsStore& s = Shipped();
    ASSERT_TRUE(s.FormatFile().ValueExists(FormatSection(code), "Format"));
    ASSERT_TRUE(s.FormatFile().ValueExists(FormatSection(code), "FileExt"));
    for (int i = 0; i < kChoiceListCount; ++i) {
      const auto list = static_cast<TChoiceList>(i);
      SCOPED_TRACE(ChoiceListName(list));
      ASSERT_TRUE(s.FormatFile().ValueExists(FormatSection(code), ChoiceListName(list)));
      const std::vector<std::string> entries = ListOf(code, list);
      const bool video = list == clVideoSize || list == clVideoEncoder || list == clVideoBitRate || list == clFrameRate;
      const bool fixedRate = list == clVideoBitRate || list == clAudioBitRate;  // DV and wave audio
      if (entries.empty()) {
        EXPECT_TRUE(video ? !HasVideo(code) || fixedRate : fixedRate);
        continue;
      }
      const int index = s.DefaultChoiceIndex(code, list);
      EXPECT_TRUE(index >= 0 && index < static_cast<int>(entries.size())) << index;
      for (const std::string& entry : entries) {
        double value = 0;
        switch (list) {
          case clVideoSize: {
            if (IsAsSource(entry)) break;
            const auto [w, h] = SizeOf(entry);
            // The size must print back exactly as "WxH", so a named size such as an abbreviation
            // fails. Both sides must be positive and even.
            EXPECT_EQ(Format("%dx%d", w, h), entry);
            EXPECT_TRUE(w > 0 && h > 0 && w % 2 == 0 && h % 2 == 0) << entry;
            break;
          }
          case clVideoEncoder:
          case clAudioEncoder:
          case clChannel:
          case clVolume: EXPECT_TRUE(StoredChoiceValue(list, entry)) << entry; break;
          // The other lists hold "as source" or a positive number.
          default: EXPECT_TRUE(IsAsSource(entry) || (ParseNumber(entry, value) && value > 0)) << entry;
        }
      }
      if (list == clVideoBitRate || list == clSampleRate || list == clAudioBitRate) {
        // Numbers rise after an optional "as source", and the default is the format's own value (or "as source").
        const std::size_t first = IsAsSource(entries[0]) ? 1 : 0;
        // The numbers must rise strictly after an optional leading "as source", and a para key
        // must exist for these lists.
        for (std::size_t i = first + 1; i < entries.size(); ++i) EXPECT_LT(Number(entries[i - 1]), Number(entries[i]));
        EXPECT_TRUE(s.FormatFile().ValueExists(FormatSection(code), std::string("para") + ChoiceListName(list)));
        const std::string& chosen = entries[static_cast<std::size_t>(index)];
        if (!IsAsSource(chosen)) {
          EXPECT_EQ(Number(chosen), Number(FormatDefault(code, list)));
        }
      }
    }
    // A format is sound-only when it is in the 2xx group or is 304 or 305.
    EXPECT_EQ(HasVideo(code), code / 100 != 2 && code != 304 && code != 305) << "the sound-only formats";
  }
}

// Each encoder entry of every format must lead to a container and an encoder in this build. The
// encoder must not be experimental, and avformat_query_codec must not return 0. A negative "cannot
// tell" result passes.
TEST(FormatFile, ContainersAndEncodersExistInThisBuild) {
  for (const int code : DefinedCodes()) {
    SCOPED_TRACE(Format("formatInfo%d", code));
    for (const auto& [list, type] :
         {std::pair{clVideoEncoder, AVMEDIA_TYPE_VIDEO}, std::pair{clAudioEncoder, AVMEDIA_TYPE_AUDIO}})
      for (const std::string& entry : ListOf(code, list)) {
        const TOutputOptions task = Task(code, {{list, entry}}, kTypicalSource);
        const AVOutputFormat* container = ContainerOf(code, task);
        ASSERT_TRUE(container) << task.ForceFormat << " / " << Shipped().FileExt(code);
        const AVCodec* codec = EncoderOf(code, task, type);
        ASSERT_TRUE(codec) << entry;
        EXPECT_FALSE(codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) << entry;
        EXPECT_NE(ff::avformat_query_codec(container, codec->id, FF_COMPLIANCE_NORMAL), 0)
            << codec->name << " in " << container->name;
      }
  }
}

// Only formats with video take part in the video encoder suite.
std::vector<int> VideoCodes() {
  std::vector<int> codes;
  for (const int code : DefinedCodes())
    if (HasVideo(code)) codes.push_back(code);
  return codes;
}

// Names each instance after its code, for example "code103".
std::string CodeName(const testing::TestParamInfo<int>& info) { return "code" + std::to_string(info.param); }

// Two suites run over different code sets, as instantiated at the end.
class FormatChoices : public testing::TestWithParam<int> {};
class VideoFormatChoices : public testing::TestWithParam<int> {};

// For each video encoder, the sizes, frame rates and bit rates are tried one list at a time. The
// described choice is the key, so identical settings are opened only once.
TEST_P(VideoFormatChoices, EveryVideoChoiceOpensItsEncoder) {
  const int code = GetParam();
  std::set<std::string> opened;
  for (const std::string& encoder : ListOf(code, clVideoEncoder))
    for (const TChoiceList list : {clVideoSize, clFrameRate, clVideoBitRate})
      for (const TOutputOptions& task : TasksOfList(code, list, {{clVideoEncoder, encoder}}))
        for (const TVideoChoice& choice : VideoChoicesOf(code, task))
          if (opened.insert(Describe(choice)).second) OpenVideoEncoder(choice, ContainerOf(code, task));
}

// Every sample rate, channel count and bit rate the builder makes of a
// format's lists, for each audio encoder.
TEST_P(FormatChoices, EveryAudioChoiceOpensItsEncoder) {
  // Collects every sample rate, channel count and bit rate the three lists produce, then opens
  // every combination of them. This covers pairs that no single task asks for.
  const int code = GetParam();
  for (const std::string& encoder : ListOf(code, clAudioEncoder)) {
    std::set<int> sampleRates, channels;
    std::set<long> bitRates;
    const AVCodec* codec = nullptr;
    for (const TChoiceList list : {clSampleRate, clChannel, clAudioBitRate})
      for (const TOutputOptions& task : TasksOfList(code, list, {{clAudioEncoder, encoder}}))
        for (const TAudioChoice& choice : AudioChoicesOf(code, task)) {
          codec = choice.Codec;
          sampleRates.insert(choice.SampleRate);
          channels.insert(choice.Channels);
          bitRates.insert(choice.BitRate);
        }
    ASSERT_TRUE(codec) << encoder;
    for (const int sampleRate : sampleRates)
      for (const int count : channels)
        for (const long bitRate : bitRates) OpenAudioEncoder({codec, sampleRate, count, bitRate});
  }
}

// Writes a short clip of the choices into the format's container and reads it back.
void CheckClip(int code, const AVOutputFormat* container, const TVideoChoice* video, const TAudioChoice& audio,
               const std::string& name) {
  // Clips are 0.4 seconds long, and the video is left out when no video choice is given. The audio
  // rate is moved to one the encoder lists before writing. The file name carries the code and a
  // running name, so each clip gets its own file.
  test::TClipSpec spec;
  spec.Format = container->name;
  spec.Seconds = 0.4;
  spec.Video = video != nullptr;
  if (video) {
    spec.VideoCodec = video->Codec->name;
    spec.Width = video->Width;
    spec.Height = video->Height;
    spec.FrameRate = video->Rate;
    spec.VideoBitRate = video->BitRate;
  }
  spec.AudioCodec = audio.Codec->name;
  spec.SampleRate = EncoderSampleRate(audio.Codec, audio.SampleRate);
  spec.Channels = audio.Channels;
  const std::string file = test::TempDir() + Format("format%d-%s.", code, name.c_str()) + Shipped().FileExt(code);
  SCOPED_TRACE(file);
  test::MakeClip(file, spec);
  const test::TMediaReadout readout = test::ReadMedia(file);
  // Exactly one stream of each kind that was written must read back. The codec names are compared
  // through avcodec_get_name of the codec id, and there must be decoded frames and samples.
  ASSERT_EQ(readout.Count(AVMEDIA_TYPE_VIDEO), video ? 1 : 0);
  ASSERT_EQ(readout.Count(AVMEDIA_TYPE_AUDIO), 1);
  if (video) {
    EXPECT_EQ(readout.First(AVMEDIA_TYPE_VIDEO)->Codec, ff::avcodec_get_name(video->Codec->id));
    EXPECT_EQ(readout.First(AVMEDIA_TYPE_VIDEO)->Width, video->Width);
    EXPECT_GT(readout.First(AVMEDIA_TYPE_VIDEO)->Frames, 0);
  }
  const test::TStreamReadout& sound = *readout.First(AVMEDIA_TYPE_AUDIO);
  EXPECT_EQ(sound.Codec, ff::avcodec_get_name(audio.Codec->id));
  EXPECT_EQ(sound.SampleRate, spec.SampleRate);
  EXPECT_EQ(sound.Channels, audio.Channels);
  EXPECT_GT(sound.Samples, 0);
}

// The default video choice, or none for a sound-only format, goes with every audio clip. Each
// video encoder makes one clip from its first video and audio choice. Each audio encoder makes one
// clip for every rate and channel count its lists produce, and n keeps the file names distinct.
TEST_P(FormatChoices, EveryEncoderRateAndChannelChoiceMakesAFileThatReadsBack) {
  const int code = GetParam();
  const std::vector<TVideoChoice> startVideo =
      HasVideo(code) ? VideoChoicesOf(code, Task(code, {}, kTypicalSource)) : std::vector<TVideoChoice>{};
  const TVideoChoice* video = startVideo.empty() ? nullptr : &startVideo[0];
  int n = 0;
  for (const std::string& entry : ListOf(code, clVideoEncoder)) {
    const TOutputOptions task = Task(code, {{clVideoEncoder, entry}}, kTypicalSource);
    CheckClip(code, ContainerOf(code, task), &VideoChoicesOf(code, task).at(0), AudioChoicesOf(code, task).at(0),
              std::to_string(n++));
  }
  for (const std::string& entry : ListOf(code, clAudioEncoder)) {
    const TOutputOptions task = Task(code, {{clAudioEncoder, entry}}, kTypicalSource);
    std::set<int> rates, channels;
    for (const TChoiceList list : {clSampleRate, clChannel})
      for (const TOutputOptions& other : TasksOfList(code, list, {{clAudioEncoder, entry}}))
        for (const TAudioChoice& choice : AudioChoicesOf(code, other)) {
          rates.insert(choice.SampleRate);
          channels.insert(choice.Channels);
        }
    TAudioChoice choice = AudioChoicesOf(code, task).at(0);
    for (const int rate : rates)
      for (const int count : channels) {
        choice.SampleRate = rate;
        choice.Channels = count;
        CheckClip(code, ContainerOf(code, task), video, choice, std::to_string(n++));
      }
  }
}

// Every defined code runs the audio and clip tests, and only the codes with video run the video
// encoder test.
INSTANTIATE_TEST_SUITE_P(Formats, FormatChoices, testing::ValuesIn(DefinedCodes()), CodeName);
INSTANTIATE_TEST_SUITE_P(Formats, VideoFormatChoices, testing::ValuesIn(VideoCodes()), CodeName);

}  // namespace
}  // namespace quib
