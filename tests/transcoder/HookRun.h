// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Jobs for the frame-hook tests: one input, one output, run on this thread or
// on a worker while this thread pumps main-thread calls.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/runtime/MainThread.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/OptionList.h"
#include "tests/support/MediaFactory.h"
#include "tests/transcoder/JobError.h"

namespace quib::test {

class HookRunTest : public testing::Test {
protected:
  void SetUp() override { Job.InitContext(); }

  void Configure(const std::string& input, const std::string& outputOptions, const std::string& output) {
    ASSERT_TRUE(Job.OpenInputFile(input)) << Job.LastErrorMessage;
    for (const auto& [name, value] : SplitOptionList(outputOptions)) Job.ParseOption(name, value);
    ASSERT_GT(Job.CreateOutputFile(output, false), 0) << Job.LastErrorMessage;
  }

  std::string Run() { return TranscodeError(Job); }

  // Runs on a worker; meanwhile this thread pumps main-thread calls and
  // calls pumping after each look.
  std::string RunOnWorker(const std::function<void()>& pumping) {
    std::atomic<bool> done{false};
    std::string error;
    std::thread worker([&] {
      error = Run();
      done = true;
    });
    WaitPumping([&] {
      pumping();
      return done.load();
    });
    worker.join();
    return error;
  }

  static std::string Out(const std::string& name) { return TempDir() + name; }

  // Seconds of the test picture without sound.
  static std::string Clip(double seconds, int width, int height, const std::string& codec = "mpeg4",
                          AVPixelFormat format = AV_PIX_FMT_NONE, const std::string& container = "avi") {
    TClipSpec spec;
    spec.Seconds = seconds;
    spec.Width = width;
    spec.Height = height;
    spec.VideoCodec = codec;
    spec.PixelFormat = format;
    spec.VideoBitRate = 4000000;
    spec.Audio = false;
    return Fixture(spec, container);
  }

  TCustomFFmpeg Job;
};

}  // namespace quib::test
