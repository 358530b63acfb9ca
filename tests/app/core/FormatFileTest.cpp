// What the shipped format file promises: every catalogue format (and the
// default code 1) is defined, its lists hold values the settings dialog and
// the conversion understand, and every choice works with this build's
// encoders and containers.
//
// Until the settings dialog and the option builder exist, the few rules of
// theirs that decide which encoder and container a choice ends in are
// restated here: the dialog's encoder names, the encoders and containers the
// builder passes on, the encoder names the engine translates, and the DVD
// limits the MPEG-2 encoder brings.

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "app/core/ChoiceValues.h"
#include "app/core/FormatCatalogue.h"
#include "app/core/SettingsStore.h"
#include "engine/transcoder/LegacyOptions.h"
#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/TextFormat.h"
#include "tests/support/LibraryHandles.h"
#include "tests/support/MediaFactory.h"
#include "tests/support/MediaReader.h"

namespace quib {
namespace {

const TSettingsStore& Shipped() {
  static const TSettingsStore store("", QUIB_SHIPPED_FORMAT_FILE);
  return store;
}

std::vector<int> DefinedCodes() {
  std::vector<int> codes = CatalogueFormatCodes();
  codes.insert(codes.begin() + 1, kDefaultFormatCode);
  return codes;
}


// The option builder: video encoders it passes on (any other name leaves the
// container's own), and the keywords that force their container.
const std::set<std::string> kPassedVideoEncoders = {
    "mpeg4", "libxvid", "mpeg1video", "mpeg2video", "msmpeg4", "msmpeg4v1", "msmpeg4v2",
    "huffyuv", "dvvideo", "rawvideo", "h263p", "h263", "rv10", "rv20", "ljpeg", "mjpeg",
    "svq1", "zlib", "wmv1", "wmv2", "libx264"};
const std::set<std::string> kVideoContainerKeywords = {"ipod", "3gp", "3g2", "avi",    "psp", "mov",
                                                       "vcd",  "flv", "mpegts", "vob", "asf", "dv"};
const std::set<std::string> kAudioContainerKeywords = {"amr", "ac3", "asf", "aiff", "au",      "voc",
                                                       "flac", "flv", "avi", "matroska", "mmf"};

// Sources the "as source" choices are tried with.
const AVRational kSourceRates[] = {{15, 1}, {24000, 1001}, {25, 1}, {30000, 1001}, {50, 1}, {60000, 1001}};
const std::pair<int, int> kSourceSizes[] = {{176, 144}, {320, 240}, {640, 360}, {1280, 720}, {1920, 1080}};
const double kSourceVideoBitRates[] = {300e3, 1e6, 5e6, 20e6};
const double kSourceSampleRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000};
const double kSourceAudioBitRates[] = {32e3, 64e3, 125e3, 128e3, 192e3, 320e3, 1411.2e3};
const int kSourceChannels[] = {1, 2, 6};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsAsSource(const std::string& entry) { return Lower(entry) == "as source"; }

bool IsNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && text.find_first_of(" \tx") == std::string::npos;
}

double Number(const std::string& text) {
  double value = 0;
  EXPECT_TRUE(IsNumber(text, value)) << text;
  return value;
}

// The range a list allows an "as source" value: first to last number.
struct TRange {
  double Min = 0, Max = -1;
  bool Holds(double value) const { return Min <= value && value <= Max; }
};

TRange RangeOf(const std::string& list) {
  const std::vector<std::string> entries = ChoiceEntries(list);
  if (entries.size() < 2 || entries[0].empty()) return {};
  const std::string& first = IsAsSource(entries[0]) ? entries[1] : entries[0];
  return {Number(first), entries.size() > 2 ? Number(entries.back()) : Number(first)};
}

bool HasVideo(int code) { return Shipped().ChoiceListText(code, clVideoEncoder) != "null"; }

// The container the conversion writes.
const AVOutputFormat* ContainerOf(int code) {
  const std::string keyword = Lower(Shipped().FormatKeyword(code));
  const auto& forced = HasVideo(code) ? kVideoContainerKeywords : kAudioContainerKeywords;
  if (forced.count(keyword)) return ff::av_guess_format(keyword.c_str(), nullptr, nullptr);
  return ff::av_guess_format(nullptr, ("output." + Shipped().FileExt(code)).c_str(), nullptr);
}

const AVCodec* VideoEncoderOf(int code, const std::string& display) {
  const std::optional<std::string> stored = StoredChoiceValue(clVideoEncoder, display);
  if (!stored) return nullptr;
  if (kPassedVideoEncoders.count(*stored)) return ff::avcodec_find_encoder_by_name(stored->c_str());
  const AVOutputFormat* container = ContainerOf(code);
  const std::string file = "output." + Shipped().FileExt(code);
  return ff::avcodec_find_encoder(ff::av_guess_codec(container, nullptr, file.c_str(), nullptr, AVMEDIA_TYPE_VIDEO));
}

const AVCodec* AudioEncoderOf(const std::string& display) {
  const std::optional<std::string> stored = StoredChoiceValue(clAudioEncoder, display);
  return stored ? ff::avcodec_find_encoder_by_name(TranslateEncoderName(*stored).c_str()) : nullptr;
}

std::vector<std::string> ListOf(int code, TChoiceList list) {
  const std::string text = Shipped().ChoiceListText(code, list);
  return ChoiceEntries(text);
}

std::string DefaultEntry(int code, TChoiceList list) {
  return ListOf(code, list).at(static_cast<std::size_t>(Shipped().DefaultChoiceIndex(code, list)));
}

std::string FormatDefault(int code, TChoiceList list) {
  switch (list) {
    case clVideoBitRate: return Shipped().DefaultVideoBitRate(code);
    case clSampleRate: return Shipped().DefaultSampleRate(code);
    default: return Shipped().DefaultAudioBitRate(code);
  }
}

// The values a rate entry gives the encoder, in the list's unit times scale:
// its own, or for "as source" each source the range keeps, else the format's default.
std::set<double> RatesOf(int code, TChoiceList list, const std::string& entry, const double* sources,
                         std::size_t count, double scale) {
  if (!entry.empty() && !IsAsSource(entry)) return {Number(entry) * scale};
  const TRange range = RangeOf(Shipped().ChoiceListText(code, list));
  std::set<double> values;
  for (std::size_t i = 0; i < count; ++i)
    values.insert(range.Holds(sources[i] / scale) ? sources[i] : Number(FormatDefault(code, list)) * scale);
  return values;
}

template <std::size_t N>
std::set<double> RatesOf(int code, TChoiceList list, const std::string& entry, const double (&sources)[N],
                         double scale) {
  return RatesOf(code, list, entry, sources, N, scale);
}

std::set<double> AllRatesOf(int code, TChoiceList list, const double* sources, std::size_t count, double scale) {
  const std::vector<std::string> entries = ListOf(code, list);
  if (entries.empty()) return RatesOf(code, list, "", sources, count, scale);
  std::set<double> values;
  for (const std::string& entry : entries) values.merge(RatesOf(code, list, entry, sources, count, scale));
  return values;
}

template <std::size_t N>
std::set<double> AllRatesOf(int code, TChoiceList list, const double (&sources)[N], double scale) {
  return AllRatesOf(code, list, sources, N, scale);
}

std::vector<std::pair<int, int>> SizesOf(const std::string& entry) {
  if (IsAsSource(entry)) return {std::begin(kSourceSizes), std::end(kSourceSizes)};
  const auto x = entry.find('x');
  return {{std::stoi(entry.substr(0, x)), std::stoi(entry.substr(x + 1))}};
}

std::vector<AVRational> FrameRatesOf(const std::string& entry) {
  if (IsAsSource(entry)) return {std::begin(kSourceRates), std::end(kSourceRates)};
  AVRational rate{0, 1};
  EXPECT_GE(ff::av_parse_video_rate(&rate, entry.c_str()), 0) << entry;
  return {rate};
}

std::vector<int> ChannelsOf(const std::string& entry) {
  if (entry == "mono 1 channel") return {1};
  if (entry == "stereo 2 channels") return {2};
  return {std::begin(kSourceChannels), std::end(kSourceChannels)};
}

// What the transcoder gives the encoder: the nearest rate the encoder lists.
AVRational EncoderFrameRate(const AVCodec* codec, AVRational rate) {
  if (!codec->supported_framerates) return rate;
  return codec->supported_framerates[ff::av_find_nearest_q_idx(rate, codec->supported_framerates)];
}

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
  long BitRate;
};

struct TAudioChoice {
  const AVCodec* Codec;
  int SampleRate, Channels;
  long BitRate;
};

std::string Describe(const TVideoChoice& c) {
  return Format("%s %dx%d %d/%d fps %ld bit/s", c.Codec->name, c.Width, c.Height, c.Rate.num, c.Rate.den, c.BitRate);
}

std::string Describe(const TAudioChoice& c) {
  return Format("%s %d Hz %d channels %ld bit/s", c.Codec->name, c.SampleRate, c.Channels, c.BitRate);
}

void OpenVideoEncoder(const TVideoChoice& choice, const AVOutputFormat* container) {
  test::TCodecContextPtr context(ff::avcodec_alloc_context3(choice.Codec));
  AVCodecContext* c = context.get();
  c->width = choice.Width;
  c->height = choice.Height;
  c->framerate = EncoderFrameRate(choice.Codec, choice.Rate);
  c->time_base = av_inv_q(c->framerate);
  c->pix_fmt = choice.Codec->pix_fmts ? choice.Codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
  c->bit_rate = choice.BitRate;
  c->thread_count = 1;
  if (container->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (choice.Codec->id == AV_CODEC_ID_MPEG2VIDEO) {  // the DVD target's limits
    c->rc_max_rate = 9000000;
    c->rc_buffer_size = 1835008;
    c->gop_size = 15;
  }
  test::Check(ff::avcodec_open2(c, choice.Codec, nullptr), "open " + Describe(choice));
}

void OpenAudioEncoder(const TAudioChoice& choice) {
  test::TCodecContextPtr context(ff::avcodec_alloc_context3(choice.Codec));
  AVCodecContext* c = context.get();
  c->sample_rate = EncoderSampleRate(choice.Codec, choice.SampleRate);
  c->time_base = AVRational{1, c->sample_rate};
  ff::av_channel_layout_default(&c->ch_layout, choice.Channels);
  c->sample_fmt = choice.Codec->sample_fmts ? choice.Codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  c->bit_rate = choice.BitRate;
  test::Check(ff::avcodec_open2(c, choice.Codec, nullptr), "open " + Describe(choice));
}

// The choices a format starts with: each list's default entry, "as source" taken from a 640x360 source.
TVideoChoice DefaultVideo(int code) {
  const auto size = IsAsSource(DefaultEntry(code, clVideoSize)) ? std::pair{640, 360}
                                                                 : SizesOf(DefaultEntry(code, clVideoSize))[0];
  const AVRational rate = IsAsSource(DefaultEntry(code, clFrameRate)) ? AVRational{25, 1}
                                                                      : FrameRatesOf(DefaultEntry(code, clFrameRate))[0];
  const auto codec = VideoEncoderOf(code, DefaultEntry(code, clVideoEncoder));
  return {codec, size.first, size.second, EncoderFrameRate(codec, rate),
          static_cast<long>(Number(Shipped().DefaultVideoBitRate(code)) * 1000)};
}

TAudioChoice DefaultAudio(int code) {
  return {AudioEncoderOf(DefaultEntry(code, clAudioEncoder)),
          static_cast<int>(Number(Shipped().DefaultSampleRate(code))), ChannelsOf(DefaultEntry(code, clChannel))[0],
          static_cast<long>(Number(Shipped().DefaultAudioBitRate(code)) * 1000)};
}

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
            const auto [w, h] = SizesOf(entry)[0];
            EXPECT_EQ(Format("%dx%d", w, h), entry);
            EXPECT_TRUE(w > 0 && h > 0 && w % 2 == 0 && h % 2 == 0) << entry;
            break;
          }
          case clVideoEncoder:
          case clAudioEncoder:
          case clChannel:
          case clVolume: EXPECT_TRUE(StoredChoiceValue(list, entry)) << entry; break;
          default: EXPECT_TRUE(IsAsSource(entry) || (IsNumber(entry, value) && value > 0)) << entry;
        }
      }
      if (list == clVideoBitRate || list == clSampleRate || list == clAudioBitRate) {
        // Numbers rise after an optional "as source", and the default is the format's own value.
        const std::size_t first = IsAsSource(entries[0]) ? 1 : 0;
        for (std::size_t i = first + 1; i < entries.size(); ++i) EXPECT_LT(Number(entries[i - 1]), Number(entries[i]));
        EXPECT_TRUE(s.FormatFile().ValueExists(FormatSection(code), std::string("para") + ChoiceListName(list)));
        EXPECT_EQ(Number(entries[static_cast<std::size_t>(index)]), Number(FormatDefault(code, list)));
      }
    }
    EXPECT_EQ(HasVideo(code), code < 200);
  }
}

TEST(FormatFile, ContainersAndEncodersExistInThisBuild) {
  for (const int code : DefinedCodes()) {
    SCOPED_TRACE(Format("formatInfo%d", code));
    const AVOutputFormat* container = ContainerOf(code);
    ASSERT_TRUE(container) << Shipped().FormatKeyword(code) << " / " << Shipped().FileExt(code);
    for (const auto& [list, find] : {std::pair{clVideoEncoder, true}, std::pair{clAudioEncoder, false}})
      for (const std::string& entry : ListOf(code, list)) {
        const AVCodec* codec = find ? VideoEncoderOf(code, entry) : AudioEncoderOf(entry);
        ASSERT_TRUE(codec) << entry;
        EXPECT_FALSE(codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) << entry;
        EXPECT_NE(ff::avformat_query_codec(container, codec->id, FF_COMPLIANCE_NORMAL), 0)
            << codec->name << " in " << container->name;
      }
  }
}

std::vector<int> VideoCodes() {
  std::vector<int> codes;
  for (const int code : DefinedCodes())
    if (HasVideo(code)) codes.push_back(code);
  return codes;
}

std::string CodeName(const testing::TestParamInfo<int>& info) { return "code" + std::to_string(info.param); }

class FormatChoices : public testing::TestWithParam<int> {};
class VideoFormatChoices : public testing::TestWithParam<int> {};

TEST_P(VideoFormatChoices, EveryVideoChoiceOpensItsEncoder) {
  const int code = GetParam();
  const TVideoChoice start = DefaultVideo(code);
  const AVOutputFormat* container = ContainerOf(code);
  for (const std::string& encoder : ListOf(code, clVideoEncoder)) {
    TVideoChoice base = start;
    base.Codec = VideoEncoderOf(code, encoder);
    OpenVideoEncoder(base, container);
    for (const std::string& entry : ListOf(code, clVideoSize))
      for (const auto& [w, h] : SizesOf(entry)) OpenVideoEncoder({base.Codec, w, h, base.Rate, base.BitRate}, container);
    for (const std::string& entry : ListOf(code, clFrameRate))
      for (const AVRational rate : FrameRatesOf(entry))
        OpenVideoEncoder({base.Codec, base.Width, base.Height, rate, base.BitRate}, container);
    for (const double bitRate : AllRatesOf(code, clVideoBitRate, kSourceVideoBitRates, 1000))
      OpenVideoEncoder({base.Codec, base.Width, base.Height, base.Rate, static_cast<long>(bitRate)}, container);
  }
}

TEST_P(FormatChoices, EveryAudioChoiceOpensItsEncoder) {
  const int code = GetParam();
  const std::set<double> sampleRates = AllRatesOf(code, clSampleRate, kSourceSampleRates, 1);
  const std::set<double> bitRates = AllRatesOf(code, clAudioBitRate, kSourceAudioBitRates, 1000);
  std::set<int> channels;
  for (const std::string& entry : ListOf(code, clChannel))
    for (const int n : ChannelsOf(entry)) channels.insert(n);
  for (const std::string& encoder : ListOf(code, clAudioEncoder))
    for (const double sampleRate : sampleRates)
      for (const int n : channels)
        for (const double bitRate : bitRates)
          OpenAudioEncoder({AudioEncoderOf(encoder), static_cast<int>(sampleRate), n, static_cast<long>(bitRate)});
}

// Writes a short clip of the choices into the format's container and reads it back.
void CheckClip(int code, const TVideoChoice* video, const TAudioChoice& audio, const std::string& name) {
  test::TClipSpec spec;
  spec.Format = ContainerOf(code)->name;
  spec.Seconds = 0.4;
  spec.Video = video != nullptr;
  if (video) {
    spec.VideoCodec = video->Codec->name;
    spec.Width = video->Width;
    spec.Height = video->Height;
    spec.FrameRate = EncoderFrameRate(video->Codec, video->Rate);
    spec.VideoBitRate = video->BitRate;
  }
  spec.AudioCodec = audio.Codec->name;
  spec.SampleRate = EncoderSampleRate(audio.Codec, audio.SampleRate);
  spec.Channels = audio.Channels;
  const std::string file = test::TempDir() + Format("format%d-%s.", code, name.c_str()) + Shipped().FileExt(code);
  SCOPED_TRACE(file);
  test::MakeClip(file, spec);
  const test::TMediaReadout readout = test::ReadMedia(file);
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

TEST_P(FormatChoices, EveryEncoderRateAndChannelChoiceMakesAFileThatReadsBack) {
  const int code = GetParam();
  const bool video = HasVideo(code);
  const TVideoChoice startVideo = video ? DefaultVideo(code) : TVideoChoice{};
  const TAudioChoice startAudio = DefaultAudio(code);
  int n = 0;
  for (const std::string& entry : ListOf(code, clVideoEncoder)) {
    TVideoChoice choice = startVideo;
    choice.Codec = VideoEncoderOf(code, entry);
    CheckClip(code, &choice, startAudio, std::to_string(n++));
  }
  for (const std::string& entry : ListOf(code, clAudioEncoder)) {
    TAudioChoice choice = startAudio;
    choice.Codec = AudioEncoderOf(entry);
    for (const double sampleRate : AllRatesOf(code, clSampleRate, kSourceSampleRates, 1))
      for (const std::string& channels : ListOf(code, clChannel))
        for (const int count : ChannelsOf(channels)) {
          choice.SampleRate = static_cast<int>(sampleRate);
          choice.Channels = count;
          CheckClip(code, video ? &startVideo : nullptr, choice, std::to_string(n++));
        }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatChoices, testing::ValuesIn(DefinedCodes()), CodeName);
INSTANTIATE_TEST_SUITE_P(Formats, VideoFormatChoices, testing::ValuesIn(VideoCodes()), CodeName);

}  // namespace
}  // namespace quib
