// SPDX-License-Identifier: GPL-2.0-or-later
// The player drawing into a window of the test's own on the X server,
// read back with XGetImage.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/player/PlayerRecorder.h"
#include "tests/support/MediaFactory.h"

// After the test framework: Xlib's macros clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quib::test {
namespace {

constexpr int kWidth = 640, kHeight = 480;

struct TRgbPixel {
  int R, G, B;
};

TRgbPixel PixelAt(Display* display, Window window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return {-1, -1, -1};
  const unsigned long value = XGetPixel(image, 0, 0);
  const TRgbPixel pixel{static_cast<int>((value >> 16) & 255), static_cast<int>((value >> 8) & 255),
                        static_cast<int>(value & 255)};
  XDestroyImage(image);
  return pixel;
}

TEST(PlayerHostWindow, DrawsThePictureBetweenLetterboxBars) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  // Xvfb has no graphics card: SDL's software renderer, as on such a desktop.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0,
                                            WhitePixel(display, DefaultScreen(display)));
  XMapWindow(display, window);
  XSync(display, False);

  TClipSpec spec;
  spec.Width = 320;
  spec.Height = 180;
  spec.Audio = false;
  TPlayerRecorder r;
  r.Player.OnFileOpen = [](TCustomPlayer*, std::int64_t, int, int, int& width, int& height) {
    width = kWidth;
    height = kHeight;
  };
  ASSERT_TRUE(r.Player.Open(Fixture(spec, ".mkv"), window, true)) << r.Player.LastError();
  ASSERT_TRUE(r.WaitForState(psPause));
  // Drawing happens on the play thread; wait until the bars are black.
  ASSERT_TRUE(r.WaitFor([&] { return PixelAt(display, window, kWidth / 2, 20).R == 0; }));
  for (int y : {5, 55, 425, 475}) {
    const TRgbPixel bar = PixelAt(display, window, kWidth / 2, y);
    EXPECT_EQ(bar.R + bar.G + bar.B, 0) << "bar at " << y;
  }
  // Inside: the test picture's ramps (red grows to the right, green downwards).
  const TRgbPixel left = PixelAt(display, window, 120, 240), right = PixelAt(display, window, 600, 240);
  EXPECT_GT(right.R, left.R + 150);
  EXPECT_NEAR(left.G, 128, 30);
  const TRgbPixel top = PixelAt(display, window, 120, 70), bottom = PixelAt(display, window, 120, 410);
  EXPECT_GT(bottom.G, top.G + 150);
  r.Player.Close(true);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

}  // namespace
}  // namespace quib::test
