// SPDX-License-Identifier: GPL-2.0-or-later
#include <atomic>
#include <chrono>
#include <mutex>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/SdlApi.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaReader.h"
#include "tests/transcoder/HookRun.h"

namespace quib {
namespace {

// What the application saw of one preview bitmap.
struct TPreviewEvent {
  std::int64_t EngineTime;   // the job's clock reading that let it through
  // Stream time in microseconds; the checks expect frame n at (n - 1) × 40000, one picture every
  // 40 ms of a clip with 25 pictures a second.
  std::int64_t Pts;
  int FrameNumber;
  int Width, Height;
  int RedLeft, RedRight;     // the red ramp of the test picture, near both edges
};

// Adds nothing of its own; the tests use Job, Configure, Clip, Out, Run and RunOnWorker from
// HookRunTest.
class PreviewTest : public test::HookRunTest {};

TEST_F(PreviewTest, BitmapEventsComeAtMostTenTimesASecond) {
  Job.ParseOption("re", "1");  // in real time, so the run lasts its three seconds
  // Options in the list are separated by <CRLF>; the 640x480 picture is scaled to 320x240, and the
  // checks below expect the preview bitmaps at that size too.
  Configure(Clip(3, 640, 480), "vcodec=mpeg4<CRLF>s=320x240", Out("previewed.avi"));
  std::vector<TPreviewEvent> events;
  Job.OnPreviewBitmap = [&](TCustomFFmpeg&, TBitmap24& bitmap, std::int64_t pts, int frameNumber) {
    const int row = bitmap.Height() / 4;  // above the sliding box
    // Byte 2 of each three-byte pixel is red, as in the picture built in the window test, so these
    // read red at column 10 and 10 columns from the right edge.
    events.push_back({Job.PreviewNow, pts, frameNumber, bitmap.Width(), bitmap.Height(),
                      bitmap.ScanLine(row)[10 * 3 + 2], bitmap.ScanLine(row)[(bitmap.Width() - 10) * 3 + 2]});
  };
  Job.SetPreviewFlags(pfPreviewBitmap);
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(Job.PreviewFlags(), pfPreviewBitmap);

  // Three seconds at most ten a second, whatever pace a busy machine keeps.
  ASSERT_GE(events.size(), 75u / 5);
  const std::int64_t span = events.back().EngineTime - events.front().EngineTime;
  // Measured on the job's own clock rather than wall time: with a 100000 µs interval and 2950000
  // µs from the first event to the last, at most 29 + 1 = 30 events fit.
  EXPECT_LE(events.size(), static_cast<std::size_t>(span / Job.PreviewIntervalUs) + 1);
  EXPECT_EQ(events.front().FrameNumber, 1);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const TPreviewEvent& event = events[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(event.Width, 320);
    EXPECT_EQ(event.Height, 240);
    EXPECT_EQ(event.Pts, (event.FrameNumber - 1) * std::int64_t{40000});
    // The red ramp rises from left to right, so low on the left and high on the right shows the
    // whole width survived scaling and was not mirrored.
    EXPECT_LT(event.RedLeft, 40);
    EXPECT_GT(event.RedRight, 215);
    if (i == 0) continue;
    // Strictly more than one interval of the job's clock lies between two delivered bitmaps.
    EXPECT_GT(event.EngineTime - events[i - 1].EngineTime, Job.PreviewIntervalUs);
    EXPECT_GT(event.FrameNumber, events[i - 1].FrameNumber);
  }
}

TEST_F(PreviewTest, WithoutSdlThePreviewWindowIsSwitchedOffAndTheRunGoesOn) {
  // The process-wide loader loses SDL, so no window can open; PreviewWindowTest loads it again in
  // its SetUp.
  FFLoader().UnloadLibrary(liSDL);
  test::TLogCapture log(llWarning);
  Configure(Clip(1, 640, 480), "vcodec=mpeg4", Out("no-window.avi"));
  Job.SetPreviewFlags(pfPreview | pfPreviewBitmap);  // bitmaps without a handler fall back to the window
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(Job.PreviewFlags(), pfPreviewBitmap);
  // The failure is logged as a warning exactly once, not once per picture.
  EXPECT_EQ(log.Count("Cannot open the preview window: SDL is not loaded"), 1);
  EXPECT_EQ(Job.Previewer, nullptr);
  EXPECT_EQ(test::ReadMedia(Out("no-window.avi")).First(AVMEDIA_TYPE_VIDEO)->Frames, 25);
}

// The worker holds the preview lock while the main thread serves its preview
// bitmap; a flag change on the main thread then must not block the main
// thread for good: waiting for the lock, it runs the worker's main-thread call.
TEST_F(PreviewTest, AFlagChangeOnTheMainThreadServesTheWorkerHoldingTheLock) {
  Configure(Clip(1, 640, 480), "vcodec=mpeg4", Out("flag-change.avi"));
  std::atomic<bool> waitingForMain{false}, mainChanging{false}, served{false};
  // Polls every millisecond and gives up after 60 s, so a broken handshake lets the checks fail
  // instead of hanging.
  const auto waitFor = [](const std::atomic<bool>& flag) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!flag && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  int events = 0;
  Job.OnPreviewBitmap = [&](TCustomFFmpeg&, TBitmap24&, std::int64_t, int) {
    // Only the first bitmap runs the handshake; later ones return at once so the run can finish.
    if (served) return;
    waitingForMain = true;
    // The main thread is in the flag change now, so only its wait for the lock can serve the call.
    waitFor(mainChanging);
    // Queued while the worker still holds the preview lock; events counts how often the main
    // thread runs it.
    CallInMainThread([&] {
      ++events;
      served = true;
    });
    // Keeps the lock until the main thread has run the call, which it can only do from inside its
    // wait for that lock.
    waitFor(served);
  };
  Job.SetPreviewFlags(pfPreviewBitmap);
  bool changed = false;
  ASSERT_EQ(RunOnWorker([&] {
              // The callback runs repeatedly; it acts once, and only after the worker has
              // signalled that it is inside the handler.
              if (changed || !waitingForMain) return;
              mainChanging = true;
              // Waits for the lock the worker holds, and must serve the worker's queued call
              // during that wait for either side to go on.
              Job.SetPreviewFlags(0);
              changed = true;
            }),
            "");
  EXPECT_TRUE(changed);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(Job.PreviewFlags(), 0);
}

class PreviewWindowTest : public test::HookRunTest {
protected:
  void SetUp() override {
    // Loaded before the base SetUp; a failure stops the test with the loader's last error.
    ASSERT_TRUE(FFLoader().LoadLibrary(liSDL)) << FFLoader().LastError();
    HookRunTest::SetUp();
  }

  // Pushes the window-close event SDL queues when the user closes the window with that id;
  // SDL_PushEvent returns 1 when the event was added.
  static void Close(std::uint32_t windowId) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = windowId;
    ASSERT_EQ(ff::SDL_PushEvent(&event), 1) << ff::SDL_GetError();
  }
};

TEST_F(PreviewWindowTest, ShowsCaptionedPicturesUntilTheUserClosesIt) {
  TBitmap24 bitmap(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* pixel = bitmap.ScanLine(y) + x * 3;
      pixel[0] = x < 32 ? 0 : 255;  // blue right
      pixel[1] = 0;
      pixel[2] = x < 32 ? 255 : 0;  // red left
    }
  {
    TPreviewer previewer;
    // 3723004000 µs are 3723.004 s, that is 1 h 2 min 3.004 s, hence the caption 01:02:03.004.
    ASSERT_TRUE(previewer.Show(bitmap, 3723004000));
    SDL_Window* window = ff::SDL_GetWindowFromID(previewer.WindowId());
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(ff::SDL_GetWindowTitle(window), "01:02:03.004");
    int width = 0, height = 0;
    ff::SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    EXPECT_TRUE(ff::SDL_GetWindowFlags(window) & SDL_WINDOW_ALWAYS_ON_TOP);
    EXPECT_TRUE(ff::SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
    const SDL_Surface* screen = ff::SDL_GetWindowSurface(window);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->format->format, SDL_PIXELFORMAT_RGB888);
    const auto pixelAt = [&](int x, int y) {
      // pitch is in bytes, so dividing by 4 gives the row length in 32-bit pixels; the mask drops
      // the unused top byte of RGB888.
      return static_cast<const std::uint32_t*>(screen->pixels)[y * screen->pitch / 4 + x] & 0xFFFFFF;
    };
    // (5, 5) lies in the red left half and (60, 40) in the blue right half, so the channels were
    // copied in the right order.
    EXPECT_EQ(pixelAt(5, 5), 0xFF0000u);
    EXPECT_EQ(pixelAt(60, 40), 0x0000FFu);

    ASSERT_TRUE(previewer.Show(bitmap, kNoTime));
    EXPECT_STREQ(ff::SDL_GetWindowTitle(window), "N/A");

    Close(previewer.WindowId());
    EXPECT_TRUE(previewer.Closed());
    EXPECT_FALSE(previewer.Show(bitmap, 0));
  }
  // Leaving the scope destroys the previewer, after which SDL's video subsystem is no longer
  // initialised.
  EXPECT_EQ(ff::SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(PreviewWindowTest, ClosingTheWindowOrClearingTheFlagEndsTheWindowOfARun) {
  const std::string input = Clip(4, 640, 480);
  for (const bool byUser : {true, false}) {
    SCOPED_TRACE(byUser ? "closed by the user" : "switched off by the application");
    Job.InitContext();
    // The first pass ends by setting BreakRequested, so it is cleared before the second run.
    Job.BreakRequested = false;
    Job.ParseOption("re", "1");
    const std::string output = Out(byUser ? "window-closed.avi" : "window-off.avi");
    Configure(input, "vcodec=mpeg4<CRLF>s=320x240", output);
    Job.SetPreviewFlags(pfPreview);

    std::uint32_t windowId = 0;
    std::set<std::string> captions;
    bool closing = false;
    const std::string error = RunOnWorker([&] {
      if (closing) {
        // Once the window is ended, wait for the flags to reach 0, then stop the four-second run
        // early.
        if (Job.PreviewFlags() == 0) Job.BreakRequested = true;
        return;
      }
      // try_to_lock never blocks on the worker; while the lock is busy, this call just skips.
      std::unique_lock lock(PreviewLock(), std::try_to_lock);
      if (!lock || !Job.Previewer || !Job.Previewer->WindowId()) return;
      windowId = Job.Previewer->WindowId();
      SDL_Window* window = ff::SDL_GetWindowFromID(windowId);
      ASSERT_NE(window, nullptr);
      // A set keeps distinct captions, so three entries mean the window showed at least three
      // different times.
      captions.insert(ff::SDL_GetWindowTitle(window));
      int width = 0, height = 0;
      ff::SDL_GetWindowSize(window, &width, &height);
      EXPECT_EQ(width, 320);
      EXPECT_EQ(height, 240);
      if (captions.size() < 3) return;
      // Released first: the flag change takes the preview lock itself.
      lock.unlock();
      closing = true;
      if (byUser)
        Close(windowId);
      else
        Job.SetPreviewFlags(0);
    });
    ASSERT_EQ(error, "");
    EXPECT_EQ(Job.PreviewFlags(), 0);
    EXPECT_EQ(Job.Previewer, nullptr);
    EXPECT_EQ(ff::SDL_GetWindowFromID(windowId), nullptr);
    ASSERT_GE(captions.size(), 3u);
    for (const std::string& caption : captions)
      EXPECT_TRUE(std::regex_match(caption, std::regex(R"(00:00:0\d\.\d{3})"))) << caption;
    Job.ClearContext();
    EXPECT_GT(test::ReadMedia(output).First(AVMEDIA_TYPE_VIDEO)->Frames, 5);
  }
}

}  // namespace
}  // namespace quib
