// SPDX-License-Identifier: GPL-2.0-or-later
// Playing generated clips from open to end, and files that cannot be played.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "tests/player/PlayerRecorder.h"
#include "tests/support/MediaFactory.h"

namespace quib::test {
namespace {

// Name becomes the suffix of each instantiated test. Video and Audio choose the streams of the
// generated clip.
struct TPlayCase {
  const char* Name;
  bool Video, Audio;
};

class PlayToEnd : public testing::TestWithParam<TPlayCase> {};

TEST_P(PlayToEnd, ReportsFileStatesAndPositionsUpToTheDuration) {
  const TPlayCase& c = GetParam();
  TClipSpec spec;
  spec.Seconds = 2;
  spec.Video = c.Video;
  spec.Audio = c.Audio;
  TPlayerRecorder r;
  ASSERT_TRUE(r.Player.Open(Fixture(spec, ".mkv"))) << r.Player.LastError();
  // A 2 s clip is reported as 2000000 µs. Width and height come back as -1 when the clip has no
  // video.
  EXPECT_EQ(r.Opened.Duration, 2000000);
  EXPECT_EQ(r.Opened.Width, c.Video ? 320 : -1);
  EXPECT_EQ(r.Opened.Height, c.Video ? 240 : -1);
  ASSERT_TRUE(r.WaitForState(psEnd));
  // The first state reported after opening is psPlay.
  EXPECT_EQ(r.States.front(), psPlay);
  ASSERT_FALSE(r.Positions.empty());
  // Positions never go backwards, and the last one equals the duration exactly.
  EXPECT_TRUE(std::is_sorted(r.Positions.begin(), r.Positions.end()));
  EXPECT_EQ(r.Positions.back(), 2000000);
  // At least three position reports over two seconds.
  EXPECT_GE(r.Positions.size(), 3u);
  r.Player.Close(true);
  // The psStop event only arrives through the main-thread calls that WaitFor pumps. Its result is
  // ignored because the next line checks the state.
  r.WaitFor([&] { return r.Count(psStop) > 0; });
  EXPECT_EQ(r.States.back(), psStop);
  // After a close, Paused() answers true.
  EXPECT_TRUE(r.Player.Paused());
}

// The lambda turns each case's Name into the test name, for example AudioOnly.
INSTANTIATE_TEST_SUITE_P(Clips, PlayToEnd,
                         testing::Values(TPlayCase{"AudioAndVideo", true, true}, TPlayCase{"VideoOnly", true, false},
                                         TPlayCase{"AudioOnly", false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PlayerOpen, FailsWithTheReasonInLastError) {
  const std::string missing = TempDir() + "/missing.mkv";
  const std::string text = TempDir() + "/text.mkv";
  // The temporary stream is flushed and closed at the end of this statement, so the file exists
  // before Open.
  std::ofstream(text) << "not a media file";
  struct {
    std::string File;
    std::string Error;
  } cases[] = {
      {missing, missing + ": No such file or directory"},
      {text, text + ": "},
  };
  for (const auto& c : cases) {
    TPlayerRecorder r;
    EXPECT_FALSE(r.Player.Open(c.File)) << c.File;
    // rfind with position 0 is a prefix test. For the text file only the file name and the colon
    // are fixed; the rest is whatever reason the demuxer gives.
    EXPECT_EQ(r.Player.LastError().rfind(c.Error, 0), 0u) << r.Player.LastError();
    // A failed open reports no state at all.
    EXPECT_TRUE(r.States.empty());
  }
}

TEST(PlayerOpen, SecondPlayerInTheProcessIsRefused) {
  TClipSpec spec;
  TPlayerRecorder first, second;
  // The first player stays open, started paused, while the second one tries.
  ASSERT_TRUE(first.Player.Open(Fixture(spec, ".mkv"), 0, true));
  EXPECT_FALSE(second.Player.Open(Fixture(spec, ".mkv")));
  EXPECT_EQ(second.Player.LastError(), "Another player is already playing in this process.");
  first.Player.Close(true);
  // Once the first player is closed, the same file opens in the second.
  EXPECT_TRUE(second.Player.Open(Fixture(spec, ".mkv"))) << second.Player.LastError();
}

TEST(PlayerClose, ReturnsWhileTheReadWaitsForDataThatDoesNotCome) {
  TClipSpec spec;
  spec.Seconds = 3;
  spec.Audio = false;
  const std::string clip = Fixture(spec, ".ts");
  const std::string fifo = TempDir() + "/stalled.ts";
  // mkfifo fails if anything already exists at this path in the temporary directory.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::promise<void> done;
  // The writer gives the whole clip and then nothing, without ending the stream.
  std::thread writer([&] {
    // Opening the write end blocks until the player opens the read end.
    const int handle = open(fifo.c_str(), O_WRONLY);
    std::ifstream in(clip, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(in), {}};
    // After the clip is written, the write end stays open until done is set. The reader then never
    // sees end of file and its read blocks. If open or write fails, the writer closes at once.
    if (handle >= 0 && write(handle, data.data(), data.size()) > 0) done.get_future().wait();
    close(handle);
  });
  {
    TPlayerRecorder r;
    ASSERT_TRUE(r.Player.Open(fifo)) << r.Player.LastError();
    // Waits until playback nears the end of the data, at most 8 s. The result is ignored, because
    // the point is the close that follows.
    r.WaitFor([&] { return !r.Positions.empty() && r.Positions.back() >= 2500000; }, std::chrono::seconds(8));
    // Close runs on another thread so this one can keep pumping main-thread calls and time the
    // close.
    auto closed = std::async(std::launch::async, [&] { r.Player.Close(true); });
    EXPECT_TRUE(r.WaitFor([&] { return closed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                          std::chrono::seconds(10)));
  }
  // The pipe is released only after the recorder and its player have been destroyed at the end of
  // the block above. The writer can then finish and be joined.
  done.set_value();
  writer.join();
}

}  // namespace
}  // namespace quib::test
