// SPDX-License-Identifier: GPL-2.0-or-later
// quib-play run as a program with SDL's dummy drivers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tests/player/PlayerRecorder.h"
#include "tests/support/MediaFactory.h"
#include "tests/support/ProgramRun.h"

namespace quib {
namespace {

// The program inherits SDL's drivers without sound card or display.
const bool kHeadless = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0 && setenv("SDL_VIDEODRIVER", "dummy", 1) == 0;

TEST(PlayCli, PlaysToTheEndAndPrintsStatesAndPositions) {
  // Stops the test when either setenv call failed, because without the dummy drivers the program
  // would need a real sound card and display.
  ASSERT_TRUE(kHeadless);
  test::TClipSpec spec;
  spec.Seconds = 2;
  const test::TProgramRun run = test::RunProgram({QUIB_PLAY, "--no-display", test::Fixture(spec, ".mkv")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  // Each expected line is searched for anywhere in the output, so other lines may come between
  // them. Only their presence is checked, not their order.
  EXPECT_NE(run.Out.find("state: psPlay\n"), std::string::npos) << run.Out;
  // A 2-second clip played to its end should report the position 00:00:02.000 exactly.
  EXPECT_NE(run.Out.find("position: 00:00:02.000\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("state: psEnd\n"), std::string::npos) << run.Out;
}

TEST(PlayCli, FailsWithTheReason) {
  const std::string missing = test::TempDir() + "missing.mkv";
  const test::TProgramRun run = test::RunProgram({QUIB_PLAY, missing});
  EXPECT_NE(run.ExitCode, 0);
  // rfind with start 0 only matches at offset 0, so this requires the error output to begin with
  // the path and the system's reason.
  EXPECT_EQ(run.Err.rfind(missing + ": No such file or directory\n", 0), 0u) << run.Err;
}

TEST(PlayCli, RefusesArgumentsThatAreNoNumbers) {
  const struct {
    const char* Option;
    const char* Value;
    const char* Message;
  } cases[] = {
      {"--start", "1.5s", "--start takes a number, not '1.5s'"},
      {"--volume", "", "--volume takes a number, not ''"},
      {"--window-id", "0xG1", "--window-id takes a window id, not '0xG1'"},
      {"--window-id", "12 ", "--window-id takes a window id, not '12 '"},
  };
  // Each value is wrong in one way: a trailing unit, nothing at all, a non-hex digit after 0x, or
  // a trailing space. The whole value must be refused rather than read as far as it parses.
  // clip.mkv is never created, so each run is expected to stop on the option.
  for (const auto& c : cases) {
    const test::TProgramRun run = test::RunProgram({QUIB_PLAY, c.Option, c.Value, "clip.mkv"});
    EXPECT_NE(run.ExitCode, 0) << c.Option << " " << c.Value;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  }
}

TEST(PlayCli, TakesAWindowIdInDecimalOrHexadecimal) {
  ASSERT_TRUE(kHeadless);
  test::TClipSpec spec;
  spec.Seconds = 1;
  // The same id zero is given in decimal and in 0x form, and both spellings must be accepted.
  for (const char* id : {"0", "0x0"}) {
    const test::TProgramRun run =
        test::RunProgram({QUIB_PLAY, "--no-display", "--window-id", id, test::Fixture(spec, ".mkv")});
    EXPECT_EQ(run.ExitCode, 0) << id << ": " << run.Err;
  }
}

// Reads a 24-bit BMP file into the engine's bitmap.
void ReadBmp(const std::string& fileName, TBitmap24& bitmap) {
  std::ifstream in(fileName, std::ios::binary);
  std::string data{std::istreambuf_iterator<char>(in), {}};
  // Reads a little-endian 32-bit header field at a byte offset. memcpy avoids an unaligned read
  // from the string's buffer.
  auto number = [&](int at) {
    std::int32_t value;
    std::memcpy(&value, &data[at], sizeof value);
    return value;
  };
  // The header is 54 bytes long. The bits-per-pixel field is 16 bits wide at offset 28, so the
  // 32-bit read is masked. On a short file, a missing "BM" or another depth, the bitmap is left as
  // it was, and the size asserts below fail.
  if (data.size() < 54 || data.compare(0, 2, "BM") != 0 || (number(28) & 0xFFFF) != 24) return;
  bitmap.SetSize(number(18), number(22));
  // BMP rows are stored bottom-up, so picture row 0 is copied from file row Height-1. Each file
  // row is taken as Stride() bytes long.
  for (int row = 0; row < bitmap.Height(); ++row)
    std::copy_n(&data[54 + static_cast<std::size_t>(bitmap.Height() - 1 - row) * bitmap.Stride()], bitmap.Stride(),
                bitmap.ScanLine(row));
}

TEST(PlayCli, SnapshotWritesThePictureAtTheTime) {
  test::TClipSpec spec;
  spec.Seconds = 3;
  spec.VideoBitRate = 2000000;
  const std::string bmp = test::TempDir() + "snapshot.bmp";
  const test::TProgramRun run =
      test::RunProgram({QUIB_PLAY, "--snapshot", bmp, "--at", "1.5", test::Fixture(spec, ".mkv")});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  TBitmap24 picture;
  ReadBmp(bmp, picture);
  ASSERT_EQ(picture.Width(), 320);
  ASSERT_EQ(picture.Height(), 240);
  // Allows 2 pixels between the box edge found in the snapshot and the one test::BoxLeft gives for
  // the picture taken at 1.5 seconds.
  EXPECT_NEAR(test::BoxLeftOf(picture), test::BoxLeft(37, 320), 2);
}

}  // namespace
}  // namespace quib
