// SPDX-License-Identifier: GPL-2.0-or-later
#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/transcoder/FrameHookList.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaReader.h"
#include "tests/transcoder/HookRun.h"

namespace quib {
namespace {

// Hook libraries are found in the directory given by QUIB_HOOK_DIR, named "lib" plus the name plus
// ".so".
std::string HookPath(const std::string& name) { return std::string(QUIB_HOOK_DIR) + "lib" + name + ".so"; }

const std::string kBoxHook = HookPath("quib_box_hook");
const std::string kPlainHook = HookPath("quib_plain_hook");
const std::string kColourLibrary = HookPath("quib_hook_colour");

// What the box plug-in tells about itself, read from the copy the job loaded.
struct TBoxHookState {
  // RTLD_NOLOAD returns a handle only if the library is already loaded, so with no loaded copy the
  // fields keep their defaults. The dlopen also adds a reference, and the dlclose at the end gives
  // it back.
  TBoxHookState() {
    void* module = dlopen(kBoxHook.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module) return;
    Arguments = reinterpret_cast<const char* (*)()>(dlsym(module, "BoxHookArguments"))();
    LiveContexts = reinterpret_cast<int (*)()>(dlsym(module, "BoxHookLiveContexts"))();
    Frames = reinterpret_cast<int (*)()>(dlsym(module, "BoxHookFrames"))();
    reinterpret_cast<void (*)(int*, int*, int*, std::int64_t*, std::int64_t*)>(dlsym(
        module, "BoxHookLastPicture"))(&Format, &Width, &Height, &FirstPts, &LastPts);
    dlclose(module);
  }
  // Arguments holds the plug-in's last received arguments, one per line as the assertions compare
  // them.
  std::string Arguments;
  int LiveContexts = 0, Frames = 0;
  int Format = -1, Width = 0, Height = 0;
  std::int64_t FirstPts = 0, LastPts = 0;
};

// True when all three channels lie within 8 of level, which allows for coding error in the decoded
// frames.
bool IsGrey(const std::uint8_t* rgb, int level) {
  return std::abs(rgb[0] - level) < 8 && std::abs(rgb[1] - level) < 8 && std::abs(rgb[2] - level) < 8;
}

// Bars take priority over spaces, so paths and arguments with spaces survive. Empty pieces are
// dropped. The "many" row has 70 tokens, but only the first kMaxHookArguments, path included, are
// kept.
TEST(HookArguments, SplitAtBarsWhenThereAreAnyElseAtSpaces) {
  std::string many = "hook.so";
  std::vector<std::string> first63 = {"hook.so"};
  for (int i = 1; i < 70; ++i) {
    many += " " + std::to_string(i);
    if (i < kMaxHookArguments) first63.push_back(std::to_string(i));
  }
  const struct {
    std::string Value;
    std::vector<std::string> Arguments;
  } kCases[] = {
      {"/hooks/box.so 1 2  3 ", {"/hooks/box.so", "1", "2", "3"}},
      {"/my hooks/box.so|left side|2", {"/my hooks/box.so", "left side", "2"}},
      {"||box.so||x|", {"box.so", "x"}},
      {"", {}},
      {many, first63},
  };
  for (const auto& row : kCases) EXPECT_EQ(SplitHookArguments(row.Value), row.Arguments) << row.Value;
}

// The base fixture provides Job, Configure, Run, Clip and Out.
class PluginTest : public test::HookRunTest {};

// The same plug-in is added twice, and each addition gets its own context. The "before" snapshot
// makes the counts relative to any earlier tests.
TEST_F(PluginTest, PluginsDrawIntoEveryFrameInTheOrderAdded) {
  const TBoxHookState before;
  Configure(Clip(1, 640, 480), "vcodec=ffv1", Out("boxes.mkv"));
  // The same plug-in twice, with a context each; its colour library sits beside it.
  Job.ParseOption("vhook", kBoxHook + " 400 300 40 black");
  EXPECT_EQ(TBoxHookState().Arguments, kBoxHook + "\n400\n300\n40\nblack\n");
  Job.ParseOption("vhook", kBoxHook + "|200|100|40");
  EXPECT_EQ(TBoxHookState().Arguments, kBoxHook + "\n200\n100\n40\n");
  EXPECT_TRUE(Job.Settings.UsingVhook);
  // Two live contexts exist while the job holds both hooks, and ClearContext releases both.
  EXPECT_EQ(TBoxHookState().LiveContexts, before.LiveContexts + 2);
  ASSERT_EQ(Run(), "");
  Job.ClearContext();

  const TBoxHookState after;
  EXPECT_EQ(after.LiveContexts, before.LiveContexts);
  // Each of the 25 frames passes through both hook instances, giving 50 calls. The last frame has
  // index 24, so its pts is 24 steps of 40000.
  EXPECT_EQ(after.Frames - before.Frames, 2 * 25);
  EXPECT_EQ(after.Format, AV_PIX_FMT_YUV420P);
  EXPECT_EQ(after.Width, 640);
  EXPECT_EQ(after.Height, 480);
  EXPECT_NEAR(after.FirstPts, 0, 1000);
  EXPECT_NEAR(after.LastPts, 24 * 40000, 1000);
  int frames = 0;
  // The point at (220,120) lies only in the second, white box and (420,320) only in the first,
  // black box. (220,320) lies in neither and must show the picture beneath.
  test::ForEachVideoFrame(Out("boxes.mkv"), [&](int index, const test::TRgbFrame& frame) {
    EXPECT_TRUE(IsGrey(frame.At(220, 120), 255)) << "frame " << index;
    EXPECT_TRUE(IsGrey(frame.At(420, 320), 0)) << "frame " << index;
    EXPECT_FALSE(IsGrey(frame.At(220, 320), 0) || IsGrey(frame.At(220, 320), 255)) << "frame " << index;
    return ++frames;
  });
  EXPECT_EQ(frames, 25);
}

// Every refused value throws one message naming the value and logs exactly one error line with the
// cause. An empty value throws but logs nothing. Only the accepted plug-in is registered.
TEST_F(PluginTest, RefusedPluginsAreNamedInTheLibraryLog) {
  const struct {
    std::string Value;
    std::string Logged;  // empty: nothing
    bool Accepted;
  } kCases[] = {
      {"", "", false},
      {HookPath("quib_missing_hook"), "libquib_missing_hook.so: cannot open shared object file", false},
      {kColourLibrary, "Failed to find Process entrypoint in " + kColourLibrary, false},
      {kPlainHook + " 1", "Failed to find Configure entrypoint in " + kPlainHook, false},
      {kBoxHook + " 1 2 3 purple", "Failed to Configure " + kBoxHook, false},
      {kBoxHook + " 1 2", "Failed to Configure " + kBoxHook, false},
      {kPlainHook, "", true},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Value);
    Job.InitContext();
    // The capture keeps only error-level lines, so informational logging does not count.
    test::TLogCapture log(llError);
    if (row.Accepted) {
      EXPECT_NO_THROW(Job.ParseOption("vhook", row.Value));
    } else {
      try {
        Job.ParseOption("vhook", row.Value);
        ADD_FAILURE() << "accepted";
      } catch (const FFmpegException& e) {
        EXPECT_EQ(std::string(e.what()), "Failed to add video hook function: " + row.Value);
      }
    }
    EXPECT_EQ(Job.Settings.UsingVhook, row.Accepted);
    EXPECT_EQ(Job.FrameHooks.size(), row.Accepted ? 1u : 0u);
    if (row.Logged.empty())
      EXPECT_TRUE(log.Lines().empty());
    else
      EXPECT_EQ(log.Count(row.Logged), 1);
  }
}

// With a custom hook set, the plug-in never runs: its frame count stays unchanged and UsingVhook
// is off after the run. Setting stop on frame 5 ends the job after 5 calls.
TEST_F(PluginTest, TheCustomHookRunsInsteadAndItsStopEndsThePluginsToo) {
  const TBoxHookState before;
  Configure(Clip(1, 640, 480), "vcodec=ffv1", Out("custom-over-plugin.mkv"));
  Job.ParseOption("vhook", kBoxHook + " 200 100 40");
  int calls = 0;
  Job.OnCustomHook = [&](TCustomFFmpeg&, TBitmap24&, int frameNumber, std::int64_t, bool&, bool& stop) {
    ++calls;
    stop = frameNumber == 5;
  };
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(calls, 5);
  EXPECT_FALSE(Job.Settings.UsingVhook);
  EXPECT_EQ(TBoxHookState().Frames, before.Frames);
  Job.ClearContext();
  test::ForEachVideoFrame(Out("custom-over-plugin.mkv"), [&](int index, const test::TRgbFrame& frame) {
    EXPECT_FALSE(IsGrey(frame.At(220, 120), 255)) << "frame " << index;
    return true;
  });
}

// Copying video skips decoding, so each way of touching frames refuses the run with its own
// message. The custom hook's message takes precedence when a plug-in is also present.
TEST_F(PluginTest, StreamCopyIsRefusedWhileFramesAreHookedOrPreviewed) {
  const std::string input = Clip(1, 640, 480);
  const struct {
    const char* Name;
    std::function<void(TCustomFFmpeg&)> Arrange;
    std::string Refusal;
  } kCases[] = {
      {"custom hook and plug-in",
       [](TCustomFFmpeg& job) {
         job.OnCustomHook = [](TCustomFFmpeg&, TBitmap24&, int, std::int64_t, bool&, bool&) {};
         job.ParseOption("vhook", kPlainHook);
       },
       "-vcodec copy and CustomHook are incompatible (frames are not decoded)"},
      {"plug-in", [](TCustomFFmpeg& job) { job.ParseOption("vhook", kPlainHook); },
       "-vcodec copy and -vhook are incompatible (frames are not decoded)"},
      {"preview window", [](TCustomFFmpeg& job) { job.SetPreviewFlags(pfPreview); },
       "-vcodec copy and PostHooks are incompatible (frames are not decoded)"},
      {"preview bitmaps", [](TCustomFFmpeg& job) { job.SetPreviewFlags(pfPreviewBitmap); },
       "-vcodec copy and PostHooks are incompatible (frames are not decoded)"},
  };
  int index = 0;
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    Job.InitContext();
    // Each row starts with no custom hook; only the first row's Arrange installs one.
    Job.OnCustomHook = nullptr;
    Configure(input, "vcodec=copy", Out("copied-" + std::to_string(++index) + ".avi"));
    row.Arrange(Job);
    EXPECT_EQ(Run(), row.Refusal);
  }
}

}  // namespace
}  // namespace quib
