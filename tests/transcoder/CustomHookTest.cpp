// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstring>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/support/MediaReader.h"
#include "tests/support/MediaFactory.h"
#include "tests/transcoder/HookRun.h"

namespace quib {
namespace {

// A white square away from the sliding box of the test picture.
struct TSquare {
  // Pixel coordinates of the top-left corner and the side length.
  int Left, Top, Size;
};

// 40 pixels wide, 80 pixels in from the right and bottom edges; for 640x480 it spans x 560–599 and
// y 400–439.
TSquare SquareFor(int width, int height) { return {width - 80, height - 80, 40}; }

void PaintSquare(TBitmap24& bitmap, const TSquare& square) {
  // Each row gets Size*3 bytes of 0xFF starting at byte Left*3, so the bitmap must have 3 bytes
  // per pixel and the square must lie inside it.
  for (int y = square.Top; y < square.Top + square.Size; ++y)
    std::memset(bitmap.ScanLine(y) + square.Left * 3, 0xFF, static_cast<std::size_t>(square.Size) * 3);
}

// The 240 threshold allows for losses in conversion and encoding.
bool IsWhite(const std::uint8_t* rgb) { return rgb[0] > 240 && rgb[1] > 240 && rgb[2] > 240; }

// Checks the centre and two corners 2 pixels inside the square; for 640x480 these are (580,420),
// (562,402) and (597,437).
bool HasSquare(const test::TRgbFrame& frame, const TSquare& square) {
  return IsWhite(frame.At(square.Left + square.Size / 2, square.Top + square.Size / 2)) &&
         IsWhite(frame.At(square.Left + 2, square.Top + 2)) &&
         IsWhite(frame.At(square.Left + square.Size - 3, square.Top + square.Size - 3));
}

// What the handler was given, call by call.
struct THookCall {
  int FrameNumber;
  std::int64_t Pts;
  int Width, Height;
};

class CustomHookTest : public test::HookRunTest {
protected:
  // A handler that records its calls, paints the square and then does what
  // after() says (decline, stop, raise).
  void SetHook(const TSquare& square, std::function<void(int frameNumber, bool& update, bool& stop)> after = {}) {
    // The lambda copies square and after, and checks on every call that the sender is Job, update
    // arrives true and stop arrives false.
    Job.OnCustomHook = [this, square, after](TCustomFFmpeg& sender, TBitmap24& bitmap, int frameNumber,
                                             std::int64_t pts, bool& update, bool& stop) {
      EXPECT_EQ(&sender, &Job);
      EXPECT_TRUE(update);
      EXPECT_FALSE(stop);
      // The call is recorded before painting and before after() runs, so a call whose after()
      // throws still counts.
      Calls.push_back({frameNumber, pts, bitmap.Width(), bitmap.Height()});
      PaintSquare(bitmap, square);
      if (after) after(frameNumber, update, stop);
    };
  }

  std::vector<THookCall> Calls;
};

TEST_F(CustomHookTest, WhatTheHandlerPaintsIsEncoded) {
  const struct {
    const char* Name;
    int Width, Height;
    const char* Codec;
    AVPixelFormat Format;
    const char* Container;
  } kCases[] = {
      {"planar picture", 640, 480, "mpeg4", AV_PIX_FMT_NONE, "avi"},
      {"721 wide: through a picture of the converter's own", 721, 480, "mpeg4", AV_PIX_FMT_NONE, "avi"},
      {"BGR24 with the bitmap's rows: copied straight", 320, 240, "rawvideo", AV_PIX_FMT_BGR24, "nut"},
      {"BGR24 of odd size: copied through the converter", 321, 241, "rawvideo", AV_PIX_FMT_BGR24, "nut"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    // Each row starts from a fresh context and clears it after its run.
    Job.InitContext();
    Calls.clear();
    const TSquare square = SquareFor(row.Width, row.Height);
    const std::string output = Out(std::string("square-") + std::to_string(row.Width) + ".mkv");
    Configure(Clip(1, row.Width, row.Height, row.Codec, row.Format, row.Container), "vcodec=ffv1", output);
    SetHook(square);
    ASSERT_EQ(Run(), "");
    Job.ClearContext();

    // A 1 s clip gives 25 calls; frame numbers start at 1 and pts advance by about 40000 per
    // frame, within 1000.
    ASSERT_EQ(Calls.size(), 25u);
    for (int i = 0; i < 25; ++i) {
      EXPECT_EQ(Calls[i].FrameNumber, i + 1);
      EXPECT_NEAR(Calls[i].Pts, i * 40000, 1000);
      EXPECT_EQ(Calls[i].Width, row.Width);
      EXPECT_EQ(Calls[i].Height, row.Height);
    }
    int frames = 0;
    test::ForEachVideoFrame(output, [&](int index, const test::TRgbFrame& frame) {
      ++frames;
      EXPECT_TRUE(HasSquare(frame, square)) << "frame " << index;
      // Beside the square the picture is the source's.
      const int x = square.Left - 8, y = square.Top + square.Size / 2;
      const test::TRgb expected = test::TestPixel(x, y, index, row.Width, row.Height);
      EXPECT_NEAR(frame.At(x, y)[0], expected.R, 24) << "frame " << index;
      EXPECT_NEAR(frame.At(x, y)[1], expected.G, 24) << "frame " << index;
      return true;
    });
    EXPECT_EQ(frames, 25);
  }
}

// The first run, without a hook, gives reference pixels; the second paints but sets update to
// false, so every frame must match the reference byte for byte. The job is reinitialised between
// the two runs.
TEST_F(CustomHookTest, ADeclinedUpdateLeavesThePicturesAsDecoded) {
  const std::string input = Clip(1, 640, 480);
  Configure(input, "vcodec=ffv1", Out("without-hook.mkv"));
  ASSERT_EQ(Run(), "");
  Job.InitContext();
  Configure(input, "vcodec=ffv1", Out("declined.mkv"));
  SetHook(SquareFor(640, 480), [](int, bool& update, bool&) { update = false; });
  ASSERT_EQ(Run(), "");
  Job.ClearContext();

  EXPECT_EQ(Calls.size(), 25u);
  std::vector<std::vector<std::uint8_t>> plain;
  test::ForEachVideoFrame(Out("without-hook.mkv"), [&](int, const test::TRgbFrame& frame) {
    plain.push_back(frame.Pixels);
    return true;
  });
  ASSERT_EQ(plain.size(), 25u);
  int compared = 0;
  test::ForEachVideoFrame(Out("declined.mkv"), [&](int index, const test::TRgbFrame& frame) {
    EXPECT_TRUE(frame.Pixels == plain[index]) << "frame " << index;
    ++compared;
    return true;
  });
  EXPECT_EQ(compared, 25);
}

TEST_F(CustomHookTest, StopHookOnFrameTenEndsTheCalls) {
  const TSquare square = SquareFor(640, 480);
  Configure(Clip(1, 640, 480), "vcodec=ffv1", Out("stopped-hook.mkv"));
  SetHook(square, [](int frameNumber, bool&, bool& stop) { stop = frameNumber == 10; });
  ASSERT_EQ(Run(), "");
  Job.ClearContext();

  // Stopping on frameNumber 10 ends the calls after 10 and clears OnCustomHook. Frame numbers
  // start at 1 and decoded indexes at 0, so indexes 0–9 carry the square and the rest do not.
  EXPECT_EQ(Calls.size(), 10u);
  EXPECT_FALSE(Job.OnCustomHook);
  test::ForEachVideoFrame(Out("stopped-hook.mkv"), [&](int index, const test::TRgbFrame& frame) {
    EXPECT_EQ(HasSquare(frame, square), index < 10) << "frame " << index;
    return true;
  });
}

TEST_F(CustomHookTest, AHandlerThatRaisesIsLoggedAndTheConversionGoesOn) {
  const TSquare square = SquareFor(640, 480);
  test::TLogCapture log(llError);
  Configure(Clip(1, 640, 480), "vcodec=ffv1", Out("raising-hook.mkv"));
  SetHook(square, [](int, bool&, bool&) { throw std::runtime_error("cannot draw"); });
  ASSERT_EQ(Run(), "");
  Job.ClearContext();

  // The handler throws on every frame: 25 calls, 25 logged errors, a run that still succeeds, and
  // no square in the output even though PaintSquare ran before each throw.
  EXPECT_EQ(Calls.size(), 25u);
  EXPECT_EQ(log.Count("Error occurs OnCustomHook: cannot draw"), 25);
  int frames = 0;
  test::ForEachVideoFrame(Out("raising-hook.mkv"), [&](int index, const test::TRgbFrame& frame) {
    EXPECT_FALSE(HasSquare(frame, square)) << "frame " << index;
    // A nonzero count converts to true, so reading goes on to the last frame.
    return ++frames;
  });
  EXPECT_EQ(frames, 25);
}

}  // namespace
}  // namespace quib
