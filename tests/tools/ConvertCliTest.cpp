// SPDX-License-Identifier: GPL-2.0-or-later
// quib-convert run as a program: the converter's settings apply, bad inputs
// are reported and skipped, output folders fall back and nothing is overwritten.

#include <signal.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <thread>

#include <gtest/gtest.h>

#include "app/core/ChoiceValues.h"
#include "app/core/IniFile.h"
#include "app/core/SettingsStore.h"
#include "engine/runtime/TextFormat.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/MediaFactory.h"
#include "tests/support/MediaReader.h"
#include "tests/support/ProgramRun.h"

namespace quib {
namespace {

// Returns true when part occurs anywhere in text.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ConvertCli : public testing::Test {
protected:
  void SetUp() override {
    // Each test gets a fresh folder. The environment is redirected before any run, and the child
    // inherits it.
    Folder = test::FreshFolder();
    std::filesystem::create_directories(Folder + "data");
    setenv("QUIB_DATA_DIR", (Folder + "data").c_str(), 1);
    setenv("HOME", (Folder + "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Folder + "home/.config").c_str(), 1);
  }

  // The settings file as the settings dialog leaves it.
  TSettingsStore Settings() const {
    // Each call makes a new store over the same file, so a value set through one call is seen by
    // the next.
    return TSettingsStore(Folder + "data/" + kSettingsFileName, QUIB_SHIPPED_FORMAT_FILE);
  }

  // Stores a list entry the way the settings dialog does when it is picked.
  void Choose(int code, TChoiceList list, const std::string& entry) const {
    // Maps an entry as the list shows it to its stored form. If an entry does not map, the
    // assertion ends this helper.
    const std::optional<std::string> stored = StoredChoiceValue(list, entry);
    ASSERT_TRUE(stored) << entry;
    Settings().SetChoiceValue(code, list, *stored);
  }

  test::TProgramRun Convert(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), QUIB_CONVERT);
    return test::RunProgram(arguments);
  }

  // Returns sorted full paths, so results can be compared with expected lists. The folder must
  // exist.
  std::vector<std::string> OutputFiles(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Folder;
};

// Every other clip setting keeps its default.
test::TClipSpec Clip(int width, int height, double seconds = 2) {
  test::TClipSpec spec;
  spec.Seconds = seconds;
  spec.Width = width;
  spec.Height = height;
  return spec;
}

// The integer mean of the three channels, from 0 to 255.
int Brightness(const std::uint8_t* pixel) { return (pixel[0] + pixel[1] + pixel[2]) / 3; }

// How many of the row's pixels, every 8th across, are lit.
int LitPixels(const test::TRgbFrame& frame, int y) {
  int lit = 0;
  for (int x = 0; x < frame.Width; x += 8) lit += Brightness(frame.At(x, y)) > 40;
  return lit;
}

TEST_F(ConvertCli, StoredSettingsShapeTheVideo) {
  const int xvid = 107;
  for (const TChoiceList list : {clVideoEncoder, clAudioEncoder, clChannel, clVolume})
    Choose(xvid, list, ChoiceEntries(Settings().ChoiceListText(xvid, list))[0]);
  Choose(xvid, clVideoBitRate, "1000");
  Choose(xvid, clFrameRate, "25");
  Choose(xvid, clSampleRate, "44100");
  Choose(xvid, clAudioBitRate, "128");

  // 16:9 in 4:3: bars above and below, the picture between, its proportions
  // kept whether it is scaled before the bars are added or after.
  const struct {
    const char* Zoom;
    int SourceWidth, SourceHeight;
    const char* Size;
    int Width, Height;
    int Bar;  // the height of each bar
  } kCases[] = {
      {"lbox", 320, 180, "400x300", 400, 300, 38},
      {"center", 640, 360, "320x240", 320, 240, 30},
      {"center", 320, 180, "400x300", 400, 300, 37},
  };
  // A 16:9 picture 400 wide is 225 lines high, which leaves 75 lines of bars, about 37.5 each. The
  // Bar values record how each zoom mode rounds that. At 320x240 the picture is 180 lines, giving
  // bars of 30.
  int n = 0;
  for (const auto& row : kCases) {
    SCOPED_TRACE(Format("%s %dx%d to %s", row.Zoom, row.SourceWidth, row.SourceHeight, row.Size));
    Choose(xvid, clVideoSize, row.Size);
    Settings().SetZoom(xvid, row.Zoom);
    const std::string out = Folder + "out" + std::to_string(n++);
    const std::string source = test::Fixture(Clip(row.SourceWidth, row.SourceHeight), "avi");
    const test::TProgramRun run = Convert({"--format", "107", "--output-dir", out, source});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::string> outputs = OutputFiles(out);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(std::filesystem::path(outputs[0]).extension(), ".avi");
    const test::TMediaReadout media = test::ReadMedia(outputs[0]);
    EXPECT_EQ(media.Format, "avi");
    const test::TStreamReadout* video = media.First(AVMEDIA_TYPE_VIDEO);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->Codec, "mpeg4");
    EXPECT_EQ(video->Width, row.Width);
    EXPECT_EQ(video->Height, row.Height);
    EXPECT_EQ(media.First(AVMEDIA_TYPE_AUDIO)->Codec, "mp3");
    const test::TRgbFrame frame = test::ReadVideoFrame(outputs[0], 10);
    // The checked rows stay 5 to 7 lines inside the edges, so blur at the border does not count.
    // For Bar 30 and Height 240, the bar rows are 0, 24, 215 and 239, and the picture rows are 36,
    // 120 and 203.
    for (const int y : {0, row.Bar - 6, row.Height - row.Bar + 5, row.Height - 1})
      EXPECT_EQ(LitPixels(frame, y), 0) << "bar at " << y;
    for (const int y : {row.Bar + 6, row.Height / 2, row.Height - row.Bar - 7})
      EXPECT_GT(LitPixels(frame, y), row.Width / 8 / 4) << "picture at " << y;
  }
}

TEST_F(ConvertCli, StoredSettingsShapeTheSound) {
  const int mp3 = 200;
  Choose(mp3, clAudioEncoder, "MP3");
  Choose(mp3, clSampleRate, "22050");
  Choose(mp3, clChannel, "mono 1 channel");
  Choose(mp3, clAudioBitRate, "64");
  Choose(mp3, clVolume, "100%");
  // The run passes no --format, so the stored code 200 picks the format.
  Settings().SetFormatCode(mp3);

  const test::TProgramRun run = Convert({"--output-dir", Folder + "out", test::Fixture(Clip(320, 240), "avi")});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::vector<std::string> outputs = OutputFiles(Folder + "out");
  ASSERT_EQ(outputs.size(), 1u);
  const test::TMediaReadout media = test::ReadMedia(outputs[0]);
  EXPECT_EQ(media.Format, "mp3");
  EXPECT_EQ(media.Count(AVMEDIA_TYPE_VIDEO), 0);
  const test::TStreamReadout* audio = media.First(AVMEDIA_TYPE_AUDIO);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->Codec, "mp3");
  EXPECT_EQ(audio->SampleRate, 22050);
  EXPECT_EQ(audio->Channels, 1);
  EXPECT_NEAR(audio->Duration, 2.0, 0.1);
}

TEST_F(ConvertCli, TrimColourAndWatermarkApply) {
  // Converts the same source twice with format 103, once plain and once trimmed, brightened and
  // watermarked, into separate folders.
  const std::string source = test::Fixture(Clip(320, 240), "avi");
  ASSERT_EQ(Convert({"--format", "103", "--output-dir", Folder + "plain", source}).ExitCode, 0);
  const test::TProgramRun run = Convert({"--format", "103", "--output-dir", Folder + "edited", "--start", "0.5",
                                         "--length", "1", "--brightness", "400", "--text-watermark", "QUIB", source});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::string plain = OutputFiles(Folder + "plain")[0], edited = OutputFiles(Folder + "edited")[0];
  EXPECT_NEAR(test::ReadMedia(plain).First(AVMEDIA_TYPE_VIDEO)->Duration, 2.0, 0.1);
  EXPECT_NEAR(test::ReadMedia(edited).First(AVMEDIA_TYPE_VIDEO)->Duration, 1.0, 0.1);
  const test::TRgbFrame before = test::ReadVideoFrame(plain, 20), after = test::ReadVideoFrame(edited, 5);
  long sumBefore = 0, sumAfter = 0;
  // Samples every 4th pixel and every 4th row of the lower half. The edited frame must be more
  // than 10% brighter in total.
  for (int y = before.Height / 2; y < before.Height; y += 4)
    for (int x = 0; x < before.Width; x += 4) {
      sumBefore += Brightness(before.At(x, y));
      sumAfter += Brightness(after.At(x, y));
    }
  EXPECT_GT(sumAfter, sumBefore + sumBefore / 10);
}

TEST_F(ConvertCli, BadInputsAreReportedWhileTheOthersConvert) {
  // A missing file, a text file named .avi and a good clip. The run reports each failure, converts
  // the good clip and exits with 1.
  const std::string missing = Folder + "missing.avi";
  const std::string text = Folder + "notes.avi";
  test::WriteText(text, "not a video\n");
  const std::string good = test::Fixture(Clip(320, 240), "avi");
  const test::TProgramRun run = Convert({"--format", "103", "--output-dir", Folder + "out", missing, text, good});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(Contains(run.Err, "FAILED  " + missing + ":")) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "FAILED  " + text + ":")) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "1 converted, 2 failed")) << run.Err;
  const std::vector<std::string> outputs = OutputFiles(Folder + "out");
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(test::ReadMedia(outputs[0]).Count(AVMEDIA_TYPE_VIDEO), 1);
}

TEST_F(ConvertCli, ChoicesThatCannotBeUsedFailWithTheirReason) {
  const std::string shorter = test::Fixture(Clip(320, 240), "avi");
  test::TClipSpec spec = Clip(320, 240);
  spec.Seconds = 4;
  const std::string longer = test::Fixture(spec, "avi");
  const std::string notBmp = Folder + "notes.bmp";
  test::WriteText(notBmp, "not a picture\n");
  // Only the rows without --format meet the stored code.
  Settings().SetFormatCode(12345);
  const struct {
    std::vector<std::string> Arguments;
    std::string Message;
    std::size_t Outputs;
  } kCases[] = {
      {{"--format", "103", "--image-watermark", Folder + "missing.bmp", shorter},
       "Cannot read the picture \"" + Folder + "missing.bmp\"", 0},
      {{"--format", "103", "--image-watermark", notBmp, shorter}, "Cannot read the picture \"" + notBmp + "\"", 0},
      {{shorter}, "format code 12345, which is unknown", 0},
      // The 2 s file ends before the start; the 4 s one still converts.
      {{"--format", "103", "--start", "3", shorter, longer},
       "FAILED  " + shorter + ": --start 3 is at or past the end",
       1},
  };
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const std::string out = Folder + "out" + std::to_string(i);
    std::vector<std::string> arguments = kCases[i].Arguments;
    // The output folder goes before the case's own arguments.
    arguments.insert(arguments.begin(), {"--output-dir", out});
    const test::TProgramRun run = Convert(arguments);
    EXPECT_EQ(run.ExitCode, 1) << i;
    EXPECT_TRUE(Contains(run.Err, kCases[i].Message)) << i << run.Err;
    // A run that fails early may never create its output folder, and that counts as zero outputs.
    const std::size_t outputs = std::filesystem::exists(out) ? OutputFiles(out).size() : 0;
    ASSERT_EQ(outputs, kCases[i].Outputs) << i << run.Err;
  }
  // What converted is the rest of the 4 s file after its start.
  EXPECT_NEAR(test::ReadMedia(OutputFiles(Folder + "out3")[0]).First(AVMEDIA_TYPE_VIDEO)->Duration, 1.0, 0.1);
}

TEST_F(ConvertCli, ExistingOutputsAreNeverOverwritten) {
  // A file of the user's already holds the first output name. Two runs must step past it to the _1
  // and _2 names and leave it untouched.
  const std::string source = test::Fixture(Clip(320, 240), "avi");
  const std::string stem = Folder + "out/" + std::filesystem::path(source).stem().string();
  std::filesystem::create_directories(Folder + "out");
  test::WriteText(stem + "_(new).mp4", "the user's own file");
  for (int run = 0; run < 2; ++run)
    ASSERT_EQ(Convert({"--format", "103", "--output-dir", Folder + "out", source}).ExitCode, 0);
  EXPECT_EQ(test::ReadText(stem + "_(new).mp4"), "the user's own file");
  EXPECT_EQ(OutputFiles(Folder + "out"),
            (std::vector<std::string>{stem + "_(new).mp4", stem + "_(new_1).mp4", stem + "_(new_2).mp4"}));
  EXPECT_EQ(test::ReadMedia(stem + "_(new_2).mp4").Count(AVMEDIA_TYPE_VIDEO), 1);
}

// The destination each "OK" line of a run names.
std::vector<std::string> Destinations(const std::string& err) {
  std::vector<std::string> names;
  // For each "OK " line, takes the text after the next " -> " up to the end of that line.
  for (std::size_t at = err.find("OK "); at != std::string::npos; at = err.find("OK ", at + 1)) {
    const std::size_t start = err.find(" -> ", at) + 4;
    names.push_back(err.substr(start, err.find('\n', start) - start));
  }
  return names;
}

TEST_F(ConvertCli, JobsConvertFilesSideBySideUnderNamesOfTheirOwn) {
  // Two sources share their base name from folders of their own.
  std::vector<std::string> sources;
  for (const char* name : {"a/clip.avi", "b/clip.avi", "c/other.avi", "c/third.avi"}) {
    std::filesystem::create_directories(std::filesystem::path(Folder + name).parent_path());
    std::filesystem::copy_file(test::Fixture(Clip(320, 240), "avi"), Folder + name);
    sources.push_back(Folder + name);
  }
  // With XDG_RUNTIME_DIR unset, the run must still work and must not mention it.
  unsetenv("XDG_RUNTIME_DIR");
  std::vector<std::string> arguments = {"--format", "103", "--jobs", "2", "--output-dir", Folder + "out"};
  arguments.insert(arguments.end(), sources.begin(), sources.end());
  const test::TProgramRun run = Convert(arguments);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "4 converted, 0 failed, total time 0:00:")) << run.Err;
  EXPECT_FALSE(Contains(run.Err, "XDG_RUNTIME_DIR")) << run.Err;
  // Progress lines tell the speed and the time left, of the file and of the run.
  EXPECT_TRUE(Contains(run.Err, "x, 0:00:")) << run.Err;
  EXPECT_TRUE(Contains(run.Err, " left, all 0:")) << run.Err;

  const std::vector<std::string> outputs = OutputFiles(Folder + "out");
  // The two clip.avi sources get _(new) and _(new_1). Which source gets which is not fixed, so
  // only the sorted list is compared.
  EXPECT_EQ(outputs, (std::vector<std::string>{Folder + "out/clip_(new).mp4", Folder + "out/clip_(new_1).mp4",
                                               Folder + "out/other_(new).mp4", Folder + "out/third_(new).mp4"}));
  std::vector<std::string> reported = Destinations(run.Err);
  // Every output is reported exactly once, in some order.
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ(reported, outputs);
  for (const std::string& output : outputs) {
    const test::TMediaReadout media = test::ReadMedia(output);
    ASSERT_NE(media.First(AVMEDIA_TYPE_VIDEO), nullptr) << output;
    // 50 frames is 2 s at 25 fps.
    EXPECT_EQ(media.First(AVMEDIA_TYPE_VIDEO)->Frames, 50) << output;
    EXPECT_EQ(media.Count(AVMEDIA_TYPE_AUDIO), 1) << output;
  }
}

// Two programs choosing a name in one folder at the same moment: each
// creates its file under a name nobody else holds.
TEST_F(ConvertCli, TwoRunsIntoOneFolderAtOnceBothKeepTheirResult) {
  const std::string source = test::Fixture(Clip(320, 240), "avi");
  // The arguments carry the program path themselves, because RunProgram is called directly here.
  const std::vector<std::string> arguments = {QUIB_CONVERT, "--format", "103", "--output-dir", Folder + "out", source};
  std::vector<std::string> reported;
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    test::TProgramRun second;
    const test::TProgramRun first =
        test::RunProgram(arguments, [&](pid_t) { second = test::RunProgram(arguments); });
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    ASSERT_EQ(second.ExitCode, 0) << second.Err;
    for (const std::string& err : {first.Err, second.Err}) {
      const std::vector<std::string> names = Destinations(err);
      ASSERT_EQ(names.size(), 1u) << err;
      reported.push_back(names[0]);
    }
  }
  std::sort(reported.begin(), reported.end());
  // In the sorted list, unique returns end only when no two names are equal.
  EXPECT_EQ(std::unique(reported.begin(), reported.end()), reported.end());
  EXPECT_EQ(OutputFiles(Folder + "out"), reported);
  for (const std::string& output : reported) EXPECT_EQ(test::ReadMedia(output).First(AVMEDIA_TYPE_VIDEO)->Frames, 50);
}

TEST_F(ConvertCli, AnOutputFolderThatCannotBeMadeFallsBackToHome) {
  // A regular file named blocker means no folder can be made under it.
  test::WriteText(Folder + "blocker", "");
  Settings().SetOutputDir(Folder + "blocker/out");
  const test::TProgramRun run = Convert({"--format", "200", test::Fixture(Clip(320, 240), "avi")});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::string fallback = Folder + "home/videoconverter";
  // The fallback folder is also saved in the settings.
  EXPECT_EQ(Settings().OutputDir(), fallback);
  ASSERT_EQ(OutputFiles(fallback).size(), 1u);
  EXPECT_EQ(test::ReadMedia(OutputFiles(fallback)[0]).Format, "mp3");

  // A folder named on the command line is the user's explicit choice: no fallback.
  const test::TProgramRun named =
      Convert({"--output-dir", Folder + "blocker/named", test::Fixture(Clip(320, 240), "avi")});
  // The named folder cannot be made either, and the run fails with exit code 1.
  EXPECT_EQ(named.ExitCode, 1);
  EXPECT_TRUE(Contains(named.Err, "Cannot create output directory: " + Folder + "blocker/named")) << named.Err;
}

// Waits until a file in the folder holds at least the given bytes; the
// deadline only keeps a broken run from hanging the test.
void AwaitOutput(const std::string& folder, std::uintmax_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const auto written = [&] {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      if (entry.is_regular_file(error) && entry.file_size(error) >= bytes) return true;
    return false;
  };
  while (!written() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(ConvertCli, StopSignalsKeepWhatWasConvertedAndSayWhatWasNot) {
  // A 20 s 640x480 clip keeps the first file converting when the signal arrives. The second file
  // is a copy, so it has a different path.
  const std::string first = test::Fixture(Clip(640, 480, 20), "avi");
  const std::string second = Folder + "second.avi";
  std::filesystem::copy_file(first, second);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string out = Folder + "out" + std::to_string(signal);
    const test::TProgramRun run = test::RunProgram(
        {QUIB_CONVERT, "--format", "1", "--output-dir", out, first, second}, [&](pid_t child) {
          // The signal is sent only once 64 KiB of output exist, so some of the first file has
          // been converted.
          AwaitOutput(out, 64 * 1024);
          kill(child, signal);
        });
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(Contains(run.Err, "STOPPED " + first + ": what was converted is kept in ")) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "NOT CONVERTED " + second + ": the run was stopped before its turn")) << run.Err;
    EXPECT_FALSE(Contains(run.Err, "STOPPED " + second)) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "0 converted, 1 failed, 1 not converted")) << run.Err;
    // The part converted before the stop is a complete file; the second left none.
    const std::vector<std::string> outputs = OutputFiles(out);
    ASSERT_EQ(outputs.size(), 1u) << run.Err;
    const test::TMediaReadout media = test::ReadMedia(outputs[0]);
    EXPECT_GT(media.First(AVMEDIA_TYPE_VIDEO)->Frames, 0);
    // Under 19 s shows the first file was cut short by the stop.
    EXPECT_LT(media.First(AVMEDIA_TYPE_VIDEO)->Duration, 19.0);
  }
}

TEST_F(ConvertCli, BadSourcesAreRefusedWithoutHanging) {
  const std::string good = test::Fixture(Clip(320, 240), "avi");
  const std::string fifo = Folder + "pipe.avi";
  // A named pipe would block a plain open until a writer comes, and /dev/zero never ends. Both
  // must be refused before they are read.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The name holds a real newline and an escape byte. escaped is the same name written with
  // backslash sequences, the way the error line must show it.
  const std::string oddName = Folder + "line\nbreak\x1b[2J.avi";
  test::WriteText(oddName, "not a video\n");
  const std::string escaped = Folder + "line\\nbreak\\x1b[2J.avi";
  const struct {
    std::string Source;
    std::string Line;
  } kCases[] = {
      {fifo, "FAILED  " + fifo + ": the file is a named pipe, not a regular file"},
      {"/dev/zero", "FAILED  /dev/zero: the file is a character device, not a regular file"},
      {oddName, "FAILED  " + escaped + ": "},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Line);
    const test::TProgramRun run = Convert({"--format", "103", "--output-dir", Folder + "out", row.Source, good});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(Contains(run.Err, row.Line)) << run.Err;
    // No raw escape byte from the name may reach stderr.
    EXPECT_FALSE(Contains(run.Err, "\x1b")) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "1 converted, 1 failed")) << run.Err;
  }
}

// Runs in the folder, so that the names are relative.
class ConvertCliInFolder : public ConvertCli {
protected:
  void SetUp() override {
    ConvertCli::SetUp();
    // Changes directory after the base SetUp has made the folder. TearDown switches back, so later
    // tests start where they did.
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
  }
  void TearDown() override { std::filesystem::current_path(Previous); }

  std::filesystem::path Previous;
};

TEST_F(ConvertCliInFolder, RelativeNamesWithAColonAreFilesAndEachFileConvertsOnce) {
  const std::string clip = test::Fixture(Clip(320, 240), "avi");
  for (const char* name : {"a.avi", "pipe:0.avi", "http:localhost:9.avi"})
    std::filesystem::copy_file(clip, Folder + name);
  // a.avi is given three ways, and the names with colons read like protocol addresses. Each must
  // be taken as a file, and the same file converts only once, which gives three conversions.
  const test::TProgramRun run = Convert({"--format", "103", "--output-dir", "out", "a.avi", "./a.avi",
                                         Folder + "a.avi", "pipe:0.avi", "http:localhost:9.avi"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "SKIPPED ./a.avi: the same file is in the list already")) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "3 converted, 0 failed")) << run.Err;
  const std::vector<std::string> outputs = OutputFiles(Folder + "out");
  EXPECT_EQ(outputs, (std::vector<std::string>{Folder + "out/a_(new).mp4", Folder + "out/http:localhost:9_(new).mp4",
                                               Folder + "out/pipe:0_(new).mp4"}));
  for (const std::string& output : outputs) EXPECT_NEAR(test::ReadMedia(output).Duration, 2.0, 0.15) << output;
}

TEST_F(ConvertCli, AnOutputFolderGivenIsTheOnlyFolderTouched) {
  // A home that cannot hold a folder: the run must not need one.
  test::WriteText(Folder + "home", "");
  const test::TProgramRun run =
      Convert({"--format", "103", "--output-dir", Folder + "out", test::Fixture(Clip(320, 240), "avi")});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(OutputFiles(Folder + "out").size(), 1u);
  // Neither output-folder key is written to the settings.
  EXPECT_FALSE(TIniFile(Folder + "data/" + kSettingsFileName).ValueExists("settings", "OutPutDir"));
  EXPECT_FALSE(TIniFile(Folder + "data/" + kSettingsFileName).ValueExists("settings", "SnapOutPutDir"));
}

TEST_F(ConvertCli, AnOutputThatIsCutShortIsReportedAndKept) {
  // A download cut in half: the header still promises 4 s.
  const std::string whole = test::Fixture(Clip(320, 240, 4), "mkv");
  const std::string cut = Folder + "cut.mkv";
  std::filesystem::copy_file(whole, cut);
  // Keeps the first half of the bytes. The header still says 4 s, while the decodable data ends
  // about halfway through.
  std::filesystem::resize_file(cut, std::filesystem::file_size(whole) / 2);
  const test::TProgramRun run = Convert({"--format", "103", "--output-dir", Folder + "out", cut});
  EXPECT_EQ(run.ExitCode, 1);
  const std::vector<std::string> outputs = OutputFiles(Folder + "out");
  ASSERT_EQ(outputs.size(), 1u);
  // "2." matches any duration from 2.0 up to, but not including, 3.0.
  EXPECT_TRUE(Contains(run.Err, "FAILED  " + cut + ": output lasts 2.")) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "expected 4.0 s; the output is kept in " + outputs[0])) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "0 converted, 1 failed")) << run.Err;
}

TEST_F(ConvertCli, ADamagedFormatFileIsReplacedBeforeTheRun) {
  const std::string installed = Folder + "data/" + kFormatFileName;
  // An empty format file counts as damaged.
  test::WriteText(installed, "");
  const test::TProgramRun run =
      Convert({"--format", "103", "--output-dir", Folder + "out", test::Fixture(Clip(320, 240), "avi")});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "The format file " + installed + " was damaged")) << run.Err;
  // The damaged file is kept under .damaged with its original, empty, contents.
  EXPECT_EQ(test::ReadText(installed + ".damaged"), "");
  // The format's video survives: without the check it would have been audio only.
  EXPECT_EQ(test::ReadMedia(OutputFiles(Folder + "out").at(0)).Count(AVMEDIA_TYPE_VIDEO), 1);
}

TEST_F(ConvertCli, UsageErrorsExitWithTwo) {
  // Each case is a usage error: no arguments, a missing value, a non-number, a crop of three
  // numbers, an unknown option, an unknown code, out-of-range numbers, infinity, a huge length, a
  // negative start, and bad --jobs or --threads values. x.avi need not exist, because the error
  // comes first.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"--format"}, {"--format", "abc", "x.avi"}, {"--crop", "1,2,3", "x.avi"}, {"--bogus", "x.avi"},
      {"--format", "12345", "x.avi"}, {"--brightness", "513", "x.avi"}, {"--contrast", "-101", "x.avi"},
      {"--start", "inf", "x.avi"}, {"--length", "1e300", "x.avi"}, {"--start", "-1", "x.avi"},
      {"--jobs", "0", "x.avi"}, {"--jobs", "two", "x.avi"}, {"--threads", "-1", "x.avi"}, {"--threads", "x", "x.avi"}};
  for (const std::vector<std::string>& arguments : cases) {
    const test::TProgramRun run = Convert(arguments);
    EXPECT_EQ(run.ExitCode, 2) << testing::PrintToString(arguments) << run.Err;
    EXPECT_FALSE(run.Err.empty());
  }
}

}  // namespace
}  // namespace quib
