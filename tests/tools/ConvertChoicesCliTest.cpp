// SPDX-License-Identifier: GPL-2.0-or-later
// quib-convert and the modern formats: each converts, a format whose encoder
// the libraries lack is hidden and refused, and a run's own choices are
// checked against the format, reach the output and leave the settings file alone.

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/core/SettingsStore.h"
#include "engine/runtime/TextFormat.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/MediaFactory.h"
#include "tests/support/MediaReader.h"
#include "tests/support/ProgramRun.h"

namespace quib {
namespace {

using testing::HasSubstr;
using testing::Not;

// Each test with a data folder and HOME of its own.
class ConvertChoicesCli : public testing::Test {
protected:
  // The environment is set before any run, and each child inherits it. Settings and format files
  // stay in the data folder, and anything placed under HOME lands inside the test's own folder.
  ConvertChoicesCli() : Folder(test::FreshFolder()) {
    std::filesystem::create_directories(Folder + "data");
    setenv("QUIB_DATA_DIR", (Folder + "data").c_str(), 1);
    setenv("HOME", (Folder + "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Folder + "home/.config").c_str(), 1);
  }

  std::string SettingsFile() const { return Folder + "data/" + kSettingsFileName; }

  // A settings file that names the format and folders that need no fallback;
  // its text.
  std::string StoreSettings(int code) const {
    // Writes through the store, then returns the file's text, so tests can compare it byte for
    // byte after each run.
    const TSettingsStore settings(SettingsFile(), QUIB_SHIPPED_FORMAT_FILE);
    settings.SetFormatCode(code);
    settings.SetOutputDir(Folder);
    settings.SetSnapOutputDir(Folder);
    return test::ReadText(SettingsFile());
  }

  test::TProgramRun Convert(std::vector<std::string> arguments) const {
    // The program's path becomes argv[0] for RunProgram.
    arguments.insert(arguments.begin(), QUIB_CONVERT);
    return test::RunProgram(arguments);
  }

  // The one file a run wrote into the folder; empty when it wrote none.
  static std::string OnlyOutput(const std::string& folder) {
    // A missing folder, or one holding more than one file, gives an empty name, and reading that
    // name then fails the test.
    std::vector<std::string> names;
    if (std::filesystem::exists(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().string());
    return names.size() == 1 ? names[0] : std::string();
  }

  const std::string Folder;
};

struct TSource {
  int Width = 320, Height = 240;
  int SampleRate = 44100, Channels = 2;
};

// A 2 s AVI built by the fixture maker. The same settings give the same shared file across tests.
std::string Source(const TSource& source = {}) {
  test::TClipSpec spec;
  spec.Seconds = 2;
  spec.Width = source.Width;
  spec.Height = source.Height;
  spec.SampleRate = source.SampleRate;
  spec.Channels = source.Channels;
  return test::Fixture(spec, "avi");
}

// Container holds the demuxer name as ReadMedia reports it, so the MP4 family shows its whole list
// of names.
TEST_F(ConvertChoicesCli, EveryModernFormatConvertsAClip) {
  const struct {
    int Code;
    const char* Extension;
    const char* Container;
    const char* Video;  // empty: sound only
    const char* Audio;
  } kFormats[] = {
      {300, ".mp4", "mov,mp4,m4a,3gp,3g2,mj2", "hevc", "aac"}, {301, ".webm", "matroska,webm", "vp9", "opus"},
      {302, ".mkv", "matroska,webm", "h264", "aac"},          {303, ".mp4", "mov,mp4,m4a,3gp,3g2,mj2", "av1", "aac"},
      {304, ".opus", "ogg", "", "opus"},                      {305, ".flac", "flac", "", "flac"},
  };
  for (const auto& format : kFormats) {
    SCOPED_TRACE(format.Code);
    // Each format gets a folder of its own, so OnlyOutput finds exactly one file.
    const std::string out = Folder + "out" + std::to_string(format.Code);
    const test::TProgramRun run = Convert({"--format", std::to_string(format.Code), "--output-dir", out, Source()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string output = OnlyOutput(out);
    EXPECT_EQ(std::filesystem::path(output).extension(), format.Extension);
    const test::TMediaReadout media = test::ReadMedia(output);
    EXPECT_EQ(media.Format, format.Container);
    // Allows 0.2 s either way around the 2 s source.
    EXPECT_NEAR(media.Duration, 2.0, 0.2);
    const test::TStreamReadout* audio = media.First(AVMEDIA_TYPE_AUDIO);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->Codec, format.Audio);
    EXPECT_NEAR(audio->Duration, 2.0, 0.2);
    const test::TStreamReadout* video = media.First(AVMEDIA_TYPE_VIDEO);
    // An empty Video string means a sound-only format. There must then be no video stream, and the
    // video checks are skipped.
    if (*format.Video == 0) {
      EXPECT_EQ(video, nullptr);
      continue;
    }
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->Codec, format.Video);
    // No size is chosen, so the picture keeps the source's default 320x240.
    EXPECT_EQ(video->Width, 320);
    EXPECT_EQ(video->Height, 240);
    EXPECT_NEAR(video->Duration, 2.0, 0.2);
  }
}

TEST_F(ConvertChoicesCli, AFormatWhoseEncoderIsMissingIsHiddenAndRefused) {
  // Installs a copy of the shipped format file in the data folder, with format 301's video encoder
  // renamed to one the libraries lack.
  std::string formats = test::ReadText(QUIB_SHIPPED_FORMAT_FILE);
  const std::string section = "[formatInfo301]\n";
  // The search starts at 301's section, so the edit hits that format's line and not an earlier
  // format's.
  const auto encoder = formats.find("VideoEncoder=VP9", formats.find(section));
  ASSERT_NE(encoder, std::string::npos);
  formats.replace(encoder, std::string("VideoEncoder=VP9").size(), "VideoEncoder=VP11");
  test::WriteText(Folder + "data/" + kFormatFileName, formats);

  const test::TProgramRun list = Convert({"--list-formats"});
  EXPECT_EQ(list.ExitCode, 0) << list.Err;
  EXPECT_THAT(list.Out, HasSubstr("   300  MP4 H.265/HEVC Video (*.mp4)"));
  // The format whose encoder is missing does not appear in the list.
  EXPECT_THAT(list.Out, Not(HasSubstr("WebM")));
  const test::TProgramRun run = Convert({"--format", "301", "--output-dir", Folder + "out", Source()});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_THAT(run.Err, HasSubstr("Format 301 cannot run here: the media libraries lack its encoder"));
  // The refusal comes before anything is written, so the output folder is never made.
  EXPECT_FALSE(std::filesystem::exists(Folder + "out"));
}

TEST_F(ConvertChoicesCli, RunChoicesAreCheckedAgainstTheFormat) {
  // Format 300 is stored, and the settings text is compared after every refused run.
  const std::string settings = StoreSettings(300);
  const struct {
    std::vector<std::string> Arguments;
    const char* Refusal;  // null: accepted
  } kCases[] = {
      {{"--size", "321x241"}, "--size 321x241: the format takes even sizes up to 3840x2160 or as source"},
      {{"--size", "7680x4320"}, "--size 7680x4320: the format takes even sizes up to 3840x2160"},
      {{"--size", "wide"}, "--size wide: the format takes even sizes"},
      {{"--zoom", "stretch"}, "--zoom stretch: the zoom is one of full, lbox, pan, center"},
      {{"--video-bitrate", "99999"}, "--video-bitrate 99999: the format takes 300 to 16000 or as source"},
      {{"--video-bitrate", "1500.5"}, "--video-bitrate 1500.5: the format takes 300 to 16000"},
      {{"--frame-rate", "1000"}, "--frame-rate 1000: the format takes as source, 23.976, 24, 25"},
      {{"--audio-bitrate", "-5"}, "--audio-bitrate -5: the format takes 64 to 320 or as source"},
      {{"--sample-rate", "23456"}, "--sample-rate 23456: the encoder takes 22050, 24000, 32000, 44100, 48000\n"},
      {{"--format", "301", "--sample-rate", "44100"}, "--sample-rate 44100: the format takes 48000"},
      {{"--channels", "6"}, "--channels 6: the format takes stereo 2 channels, mono 1 channel"},
      {{"--volume", "110"}, "--volume 110: the format takes 100%, 25%"},
      {{"--video-encoder", "H264"}, "--video-encoder H264: the format takes H265"},
      {{"--audio-encoder", "MP3"}, "--audio-encoder MP3: the format takes AAC"},
      {{"--format", "304", "--size", "640x360"}, "--size 640x360: the format has no such choice"},
      {{"--format", "304", "--zoom", "full"}, "--zoom full: the format has no such choice"},
  };
  // Each case writes into a folder named after its index.
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(testing::PrintToString(kCases[i].Arguments));
    const std::string out = Folder + "out" + std::to_string(i);
    std::vector<std::string> arguments = kCases[i].Arguments;
    arguments.insert(arguments.end(), {"--output-dir", out, Source()});
    const test::TProgramRun run = Convert(arguments);
    // Every case is refused as a usage error, with the message naming the allowed values.
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr(kCases[i].Refusal));
    EXPECT_FALSE(std::filesystem::exists(out));
    // A refused run leaves the settings file unchanged, byte for byte.
    EXPECT_EQ(test::ReadText(SettingsFile()), settings);
  }
}

TEST_F(ConvertChoicesCli, AcceptedRunChoicesReachTheOutput) {
  // Accepted choices also apply only to their own run, so the stored text must stay the same.
  const std::string settings = StoreSettings(300);
  const struct {
    std::vector<std::string> Arguments;
    TSource From;
    const char* Video;  // codec; empty: sound only
    int Width, Height;
    double FrameRate;   // 0: as the source's 25
    const char* Audio;
    int SampleRate, Channels;
  } kCases[] = {
      {{"--size", "640x360", "--zoom", "full", "--frame-rate", "24"}, {}, "hevc", 640, 360, 24, "aac", 44100, 2},
      {{"--format", "301", "--size", "as source", "--channels", "1", "--volume", "50", "--audio-bitrate", "64"},
       {},
       "vp9",
       320,
       240,
       0,
       "opus",
       48000,
       1},
      {{"--format", "302", "--video-bitrate", "500", "--sample-rate", "32000", "--channels", "stereo 2 channels"},
       {},
       "h264",
       320,
       240,
       0,
       "aac",
       32000,
       2},
      {{"--format", "305", "--sample-rate", "96000", "--channels", "1"}, {}, "", 0, 0, 0, "flac", 96000, 1},
      // Odd sources letterboxed at their own size lose their odd line.
      {{"--size", "as source", "--zoom", "lbox"}, {853, 480}, "hevc", 852, 480, 0, "aac", 44100, 2},
      {{"--format", "302", "--size", "as source"}, {321, 241}, "h264", 320, 240, 0, "aac", 44100, 2},
      // DV takes 48 kHz stereo whatever the source has.
      {{"--format", "109"}, {320, 240, 96000, 8}, "dvvideo", 720, 576, 0, "pcm_s16le", 48000, 2},
      {{"--format", "108"}, {320, 240, 22050, 1}, "dvvideo", 720, 480, 29.97, "pcm_s16le", 48000, 2},
  };
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(testing::PrintToString(kCases[i].Arguments));
    const std::string out = Folder + "out" + std::to_string(i);
    std::vector<std::string> arguments = kCases[i].Arguments;
    arguments.insert(arguments.end(), {"--output-dir", out, Source(kCases[i].From)});
    const test::TProgramRun run = Convert(arguments);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(test::ReadText(SettingsFile()), settings);
    const test::TMediaReadout media = test::ReadMedia(OnlyOutput(out));
    const test::TStreamReadout* audio = media.First(AVMEDIA_TYPE_AUDIO);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->Codec, kCases[i].Audio);
    EXPECT_EQ(audio->SampleRate, kCases[i].SampleRate);
    EXPECT_EQ(audio->Channels, kCases[i].Channels);
    const test::TStreamReadout* video = media.First(AVMEDIA_TYPE_VIDEO);
    if (*kCases[i].Video == 0) {
      EXPECT_EQ(video, nullptr);
      continue;
    }
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->Codec, kCases[i].Video);
    EXPECT_EQ(video->Width, kCases[i].Width);
    EXPECT_EQ(video->Height, kCases[i].Height);
    // A FrameRate of 0 means the source's 25 fps, so 2 s should give 50 frames, give or take 2.
    // Format 108's 29.97 expects about 60.
    const double rate = kCases[i].FrameRate > 0 ? kCases[i].FrameRate : 25;
    EXPECT_NEAR(static_cast<double>(video->Frames), 2 * rate, 2);
  }
}

// Each video format converts the same 640x480 source at 300 and at 3000 kbit/s.
TEST_F(ConvertChoicesCli, VideoBitRatesAreHonoured) {
  for (const char* code : {"300", "301", "302", "303"}) {
    SCOPED_TRACE(code);
    std::vector<double> sizes;
    for (const char* rate : {"300", "3000"}) {
      const std::string out = Folder + "out" + code + "-" + rate;
      const test::TProgramRun run =
          Convert({"--format", code, "--video-bitrate", rate, "--output-dir", out, Source({640, 480})});
      ASSERT_EQ(run.ExitCode, 0) << run.Err;
      sizes.push_back(static_cast<double>(std::filesystem::file_size(OnlyOutput(out))));
    }
    // The file at the higher rate must be more than three times as large. This leaves room for
    // audio and container bytes, which do not grow with the video rate.
    EXPECT_GT(sizes[1], 3 * sizes[0]);
  }
}

TEST_F(ConvertChoicesCli, HelpVersionAndTheVerboseList) {
  const test::TProgramRun help = Convert({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_THAT(help.Out, HasSubstr("Usage: quib-convert"));
  EXPECT_THAT(help.Out, HasSubstr("--video-encoder NAME"));
  const test::TProgramRun version = Convert({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  // rfind with position 0 matches only at the start, so this checks the version line's prefix.
  EXPECT_EQ(version.Out.rfind("quib-convert ", 0), 0u) << version.Out;
  const test::TProgramRun list = Convert({"--list-formats", "--verbose"});
  EXPECT_EQ(list.ExitCode, 0) << list.Err;
  // The verbose list marks each choice's default with an asterisk and shows the list of zoom
  // modes.
  for (const char* line : {"Modern formats\n", "   300  MP4 H.265/HEVC Video (*.mp4)\n",
                           "   305  FLAC Lossless Audio (*.flac)\n", "--video-encoder  H265*\n",
                           "--sample-rate    48000*\n", "--zoom           full, lbox, pan, center\n"})
    EXPECT_THAT(list.Out, HasSubstr(line));
}

}  // namespace
}  // namespace quib
