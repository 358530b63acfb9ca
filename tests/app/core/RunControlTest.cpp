// SPDX-License-Identifier: GPL-2.0-or-later
// Conversion runs as the converter's Start makes them, through the conversion
// component, read back from the files they wrote.

#include <QImage>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/core/AddFiles.h"
#include "app/core/ChoiceValues.h"
#include "app/core/FormatCatalogue.h"
#include "app/core/RunControl.h"
#include "app/core/TrimSelection.h"
#include "engine/runtime/MainThread.h"
#include "engine/transcoder/LegacyOptions.h"
#include "engine/runtime/AvCodecApi.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/MediaFactory.h"
#include "tests/support/MediaReader.h"

namespace quib {
namespace {

// Records what a run shows.
class TRecordingView : public TRunView, public TDesktopActions {
public:
  // Keeps only the latest text per row, so after a run Cells holds each row's last cell and rows
  // never shown are absent.
  void ShowRowProgress(int row, const std::string& text) override { Cells[row] = text; }
  // Records each report's row and percent in call order, with its counter text, so tests can check
  // the order within a row and the first and last counters.
  void ShowProgress(int row, int percent, const std::string&, const std::string&, const std::string&,
                    const std::string& counter, const std::string&) override {
    Percents.push_back({row, percent});
    Counters.push_back(counter);
  }
  void ShowPreview(const TBitmap24&) override {}
  void RowSkipped(int row, const std::string& reason) override { Skipped.push_back({row, reason}); }
  void TaskEnded(int row, const std::string& destination, bool finished, const std::string& error) override {
    Ended.push_back({row, destination, finished, error});
  }
  // RunRows pumps events until this sets Done.
  void RunEnded() override { Done = true; }
  // A test sets both flags before the run to ask for the after-run actions; OpenFolder and
  // ShutDown only record that they were called.
  bool OpenFolderAfterRun() const override { return OpenFolderAsked; }
  bool ShutDownAfterRun() const override { return ShutDownAsked; }
  void OpenFolder(const std::string& folder) override { OpenedFolders.push_back(folder); }
  void ShutDown() override { ++ShutDowns; }

  struct TEnd {
    int Row;
    std::string Destination;
    bool Finished;
    std::string Error;
  };
  std::map<int, std::string> Cells;
  std::vector<std::pair<int, int>> Percents;
  std::vector<std::string> Counters;
  std::vector<std::pair<int, std::string>> Skipped;
  std::vector<TEnd> Ended;
  bool Done = false;
  bool OpenFolderAsked = false, ShutDownAsked = false;
  std::vector<std::string> OpenedFolders;
  int ShutDowns = 0;
};

// Each test starts from a fresh folder holding a copy of the shipped format file and a settings
// file whose output folder is the test folder's "out", with the component's libraries loaded.
class RunControlTest : public testing::Test {
protected:
  void SetUp() override {
    Folder = test::FreshFolder();
    std::filesystem::copy_file(QUIB_SHIPPED_FORMAT_FILE, Folder + "formats.ini");
    // Pointing output into the fresh folder keeps results apart between tests; the trimmed-run
    // test expects exactly Folder + "out" to be opened.
    test::WriteText(Folder + "settings.ini", "[settings]\nOutPutDir=" + Folder + "out\n");
    // A failed load stops the test here, before any run is tried.
    ASSERT_TRUE(Component.LoadLibraries(""));
  }

  TSettingsStore Settings() const { return TSettingsStore(Folder + "settings.ini", Folder + "formats.ini"); }

  // Adds the files as the task list does, ticks them all and runs them.
  void Run(const std::vector<std::string>& files, int formatCode) {
    const TSettingsStore settings = Settings();
    Items = AddSourceFiles(Component, settings, Prompts, {}, files, [&](const std::string& file, const std::string&) {
      Refused.push_back(file);
    });
    Rows.clear();
    // Rows point into Items, so Items must not grow or be reordered after this while the run still
    // uses them.
    for (TlvFilesRecord& item : Items) Rows.push_back({&item, true});
    RunRows(formatCode);
  }

  void RunRows(int formatCode) {
    const TSettingsStore settings = Settings();
    TRunControl control(Component, settings, Prompts, View, View);
    // When Prepare refuses, nothing starts and TaskRows keeps its earlier value.
    if (!control.Prepare(Rows, formatCode)) return;
    TaskRows = control.TaskRows();
    // The run starts only here; the wait then pumps events until RunEnded, and fails the test
    // after 120 seconds.
    Component.StartTask(1);
    ASSERT_TRUE(WaitPumping([&] { return View.Done; }, std::chrono::seconds(120)));
  }

  std::string Folder;
  DEVevuzUZU Component;
  test::TFakePrompts Prompts;
  TRecordingView View;
  std::vector<TlvFilesRecord> Items;
  std::vector<TTaskRow> Rows;
  std::vector<int> TaskRows;
  std::vector<std::string> Refused;
};

// A 2-second 320x240 clip; tests that need room to trim raise Seconds to 4.
test::TClipSpec Source() { return test::SizedClip(2, 320, 240); }

// The encoder a format's default choice names, as the engine will pick it.
std::string DefaultCodecOf(const TSettingsStore& settings, int code, TChoiceList list) {
  // Takes the entry at the format's default index in its encoder list, turns it into its stored
  // value and engine encoder name, and returns the library's codec name. It returns empty when the
  // index is out of range, the entry has no stored value or no encoder matches.
  const std::vector<std::string> entries = ChoiceEntries(settings.ChoiceListText(code, list));
  const int index = settings.DefaultChoiceIndex(code, list);
  if (index < 0 || index >= static_cast<int>(entries.size())) return "";
  const std::optional<std::string> stored = StoredChoiceValue(list, entries[index]);
  if (!stored) return "";
  const AVCodec* codec = ff::avcodec_find_encoder_by_name(TranslateEncoderName(*stored).c_str());
  return codec ? ff::avcodec_get_name(codec->id) : "";
}

// Row 1 is unticked and row 2's file is deleted after adding, so only row 0 becomes a task. Row 2
// is reported skipped with the missing-file message, and row 1 never gets a cell.
TEST_F(RunControlTest, TicksChooseTheTasksAndAVanishedFileIsSkipped) {
  const std::string kept = test::Fixture(Source(), "avi");
  const std::string vanishing = Folder + "vanishing.avi";
  std::filesystem::copy_file(kept, vanishing);
  // kept is passed twice, so the second one is refused through the callback and only two items
  // come back.
  Items = AddSourceFiles(Component, Settings(), Prompts, {}, {kept, kept, vanishing},
                         [&](const std::string& file, const std::string&) { Refused.push_back(file); });
  // The same file twice is listed once.
  ASSERT_EQ(Items.size(), 2u);
  ASSERT_EQ(Refused.size(), 1u);
  // The duplicate is inserted directly, bypassing the refusal, and before Rows take pointers,
  // since insert may move the elements.
  Items.insert(Items.begin() + 1, Items[0]);
  Rows = {{&Items[0], true}, {&Items[1], false}, {&Items[2], true}};
  std::filesystem::remove(vanishing);
  RunRows(200);

  // TaskRows lists the row indexes that became tasks.
  EXPECT_EQ(TaskRows, std::vector<int>{0});
  ASSERT_EQ(View.Skipped.size(), 1u);
  EXPECT_EQ(View.Skipped[0].first, 2);
  EXPECT_NE(View.Skipped[0].second.find("No such file"), std::string::npos) << View.Skipped[0].second;
  ASSERT_EQ(View.Ended.size(), 1u);
  EXPECT_EQ(View.Ended[0].Row, 0);
  EXPECT_TRUE(View.Ended[0].Finished);
  EXPECT_EQ(View.Cells.count(1), 0u);
  EXPECT_EQ(View.Cells[0], "100%");
}

// Two tasks come from one 4-second source: the first is trimmed, and the second has zero trim,
// which converts the whole file. Both after-run actions are asked for, and each happens once after
// the last task.
TEST_F(RunControlTest, TrimmedRunReportsRisingProgressAndActsAfterTheLastTask) {
  test::TClipSpec spec = Source();
  spec.Seconds = 4;
  View.OpenFolderAsked = View.ShutDownAsked = true;
  const TSettingsStore settings = Settings();
  Items = AddSourceFiles(Component, settings, Prompts, {}, {test::Fixture(spec, "avi")},
                         [&](const std::string& file, const std::string&) { Refused.push_back(file); });
  ASSERT_EQ(Items.size(), 1u);
  // Trim values are microseconds: start 1000000 and length 2000000 keep seconds 1 to 3, the 2.0
  // checked below.
  Items[0].TrimStart = 1000000;
  Items[0].TrimLength = 2000000;
  // Copied after the trim is set and before Rows take pointers, as push_back may reallocate.
  Items.push_back(Items[0]);
  Items[1].TrimStart = 0;
  Items[1].TrimLength = 0;
  Rows = {{&Items[0], true}, {&Items[1], true}};
  RunRows(103);

  ASSERT_EQ(View.Ended.size(), 2u);
  ASSERT_TRUE(View.Ended[0].Finished && View.Ended[1].Finished) << View.Ended[0].Error << View.Ended[1].Error;
  EXPECT_NEAR(test::ReadMedia(View.Ended[0].Destination).Duration, 2.0, 0.15);
  EXPECT_NEAR(test::ReadMedia(View.Ended[1].Destination).Duration, 4.0, 0.15);
  // Two tasks from one source must write different files.
  EXPECT_NE(View.Ended[0].Destination, View.Ended[1].Destination);

  ASSERT_FALSE(View.Percents.empty());
  // Only neighbouring reports of the same row are compared, so percents must never fall within a
  // row.
  for (std::size_t i = 1; i < View.Percents.size(); ++i)
    if (View.Percents[i].first == View.Percents[i - 1].first) {
      EXPECT_GE(View.Percents[i].second, View.Percents[i - 1].second);
    }
  for (const auto& [row, percent] : View.Percents) {
    EXPECT_GE(percent, 0);
    EXPECT_LE(percent, 100);
  }
  // Counters are one-based: the first task shows [1/2], the last [2/2].
  EXPECT_EQ(View.Counters.front(), "[1/2]");
  EXPECT_EQ(View.Counters.back(), "[2/2]");
  EXPECT_EQ(View.OpenedFolders, std::vector<std::string>{Folder + "out"});
  EXPECT_EQ(View.ShutDowns, 1);
}

// The left edge of the clip's white box in a row through it, or -1.
int BoxEdge(const test::TRgbFrame& frame, int y) {
  // Scans left to right for the first pixel with all channels at 230 or more, that is, near white.
  for (int x = 0; x < frame.Width; ++x) {
    const std::uint8_t* p = frame.At(x, y);
    if (p[0] >= 230 && p[1] >= 230 && p[2] >= 230) return x;
  }
  return -1;
}

TEST_F(RunControlTest, EditedRowConvertsItsSecondsColoursAndWatermark) {
  test::TClipSpec spec = Source();
  spec.Seconds = 4;
  Items = AddSourceFiles(Component, Settings(), Prompts, {}, {test::Fixture(spec, "avi")},
                         [&](const std::string& file, const std::string&) { Refused.push_back(file); });
  ASSERT_EQ(Items.size(), 1u);
  // A 1..3 second selection of the 4-second clip becomes trim start and length, so the output
  // keeps 2 seconds.
  const TTrimStore trim = TrimStoreOf({1, 3}, 4);
  Items[0].TrimStart = trim.TrimStart;
  Items[0].TrimLength = trim.TrimLength;
  // Raised brightness is checked against the source's own pixel on output frame 40 below.
  Items[0].Brightness = 400;
  TWmRec mark;
  mark.Kind = wkPicture;
  mark.ImageFile = Folder + "red.png";
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdString(mark.ImageFile), "PNG"));
  // The 16x16 red picture at (8, 8) covers (16, 16), the point checked on frames 5 and 40.
  mark.ImageLeft = mark.ImageTop = 8;
  mark.ImageAlpha = 255;
  mark.StartSec = mark.EndSec = 0;  // the first second of the converted file
  Items[0].WaterMarks = {mark};
  Rows = {{&Items[0], true}};
  RunRows(103);
  ASSERT_EQ(View.Ended.size(), 1u);
  ASSERT_TRUE(View.Ended[0].Finished) << View.Ended[0].Error;

  std::vector<test::TRgbFrame> frames;
  test::ForEachVideoFrame(View.Ended[0].Destination, [&](int, const test::TRgbFrame& frame) {
    frames.push_back(frame);
    return true;
  });
  // 50 frames for the 2 kept seconds, 25 a second.
  ASSERT_EQ(frames.size(), 50u);
  // Source coordinates are scaled to the output's frame size, so the checks hold whatever size the
  // format writes.
  const double sx = frames[0].Width / 320.0, sy = frames[0].Height / 240.0;
  // A row 16 pixels below the box's top, in output pixels.
  const int boxRow = static_cast<int>((test::BoxTop(240) + 16) * sy);
  // The first and last pictures are the source's frames of seconds 1 and 3.
  EXPECT_NEAR(BoxEdge(frames.front(), boxRow), test::BoxLeft(25, 320) * sx, 2);
  EXPECT_NEAR(BoxEdge(frames.back(), boxRow), test::BoxLeft(74, 320) * sx, 2);
  // Reads the output pixel at source coordinates; byte 0 is red and byte 1 green, as the red
  // watermark checks show.
  const auto at = [&](int index, int x, int y) { return frames[index].At(int(x * sx), int(y * sy)); };
  EXPECT_GE(at(5, 16, 16)[0], 200);  // the watermark in its second
  EXPECT_LE(at(5, 16, 16)[1], 60);
  EXPECT_LE(at(40, 16, 16)[0], 100);  // and not after it
  // Output frame 40 is source frame 65, that is 40 plus the 25 frames trimmed away, so that source
  // pixel is the baseline the brightness must raise.
  const test::TRgb source = test::TestPixel(160, 60, 65, 320, 240);
  EXPECT_GT(at(40, 160, 60)[0], source.R + 30);
  EXPECT_GT(at(40, 160, 60)[1], source.G + 15);
}

// Runs the conversion test once for each format code that FormatCodes returns.
class CatalogueFormats : public RunControlTest, public testing::WithParamInterface<int> {};

// Converts the 2-second clip with the format's default choices, then checks the file extension,
// the stream counts and each stream's codec against DefaultCodecOf. It also checks the audio
// length, the picture size and that there are at least 20 frames.
TEST_P(CatalogueFormats, ConvertWithTheirDefaultChoices) {
  const int code = GetParam();
  Run({test::Fixture(Source(), "avi")}, code);
  ASSERT_EQ(View.Ended.size(), 1u);
  ASSERT_TRUE(View.Ended[0].Finished) << View.Ended[0].Error;
  const std::string output = View.Ended[0].Destination;
  EXPECT_EQ(std::filesystem::path(output).extension(), "." + Settings().FileExt(code));
  const test::TMediaReadout media = test::ReadMedia(output);
  const TSettingsStore settings = Settings();
  const std::string video = DefaultCodecOf(settings, code, clVideoEncoder);
  // A format whose video encoder list is the text "null" is audio-only and must write no video
  // stream.
  const bool audioOnly = settings.ChoiceListText(code, clVideoEncoder) == "null";
  EXPECT_EQ(media.Count(AVMEDIA_TYPE_VIDEO), audioOnly ? 0 : 1);
  EXPECT_EQ(media.Count(AVMEDIA_TYPE_AUDIO), 1);
  const test::TStreamReadout* audio = media.First(AVMEDIA_TYPE_AUDIO);
  EXPECT_EQ(audio->Codec, DefaultCodecOf(settings, code, clAudioEncoder));
  EXPECT_NEAR(audio->Duration, 2.0, 0.15);
  if (audioOnly) return;
  const test::TStreamReadout* picture = media.First(AVMEDIA_TYPE_VIDEO);
  // When DefaultCodecOf finds no encoder, the video codec is not checked.
  if (!video.empty()) {
    EXPECT_EQ(picture->Codec, video);
  }
  const std::string size = ReadFormatChoices(settings, code).Values[clVideoSize];
  // An "as source" size is not compared; any other size must equal the output's width x height.
  if (size != "as source") {
    EXPECT_EQ(std::to_string(picture->Width) + "x" + std::to_string(picture->Height), size);
  }
  EXPECT_GE(picture->Frames, 20);
}

std::vector<int> FormatCodes() {
  std::vector<int> codes = CatalogueFormatCodes();
  // The default format code goes first, ahead of the catalogue's codes.
  codes.insert(codes.begin(), kDefaultFormatCode);
  return codes;
}

INSTANTIATE_TEST_SUITE_P(Codes, CatalogueFormats, testing::ValuesIn(FormatCodes()));

}  // namespace
}  // namespace quib
