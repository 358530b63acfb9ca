#pragma once
// A job configured from option lists and run on the test's thread, for the
// run tests.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/OptionList.h"
#include "tests/support/MediaFactory.h"
#include "tests/transcoder/JobError.h"

namespace quib {

struct TFileArg {
  std::string Options;
  std::string Name;
  bool Join = false;
};

// Configures a job from option lists and runs it on this thread.
class RunTest : public testing::Test {
protected:
  void SetUp() override { Job.InitContext(); }

  void Configure(const std::vector<TFileArg>& inputs, const std::vector<TFileArg>& outputs) {
    for (const TFileArg& input : inputs) {
      Job.ParseOptions(input.Options, true);
      ASSERT_TRUE(Job.OpenInputFile(input.Name)) << Job.LastErrorMessage;
    }
    for (const TFileArg& output : outputs) {
      for (const auto& [name, value] : SplitOptionList(output.Options)) Job.ParseOption(name, value);
      ASSERT_GT(Job.CreateOutputFile(output.Name, output.Join), 0) << Job.LastErrorMessage;
    }
  }

  std::string Run() { return test::TranscodeError(Job); }

  static std::string Out(const std::string& name) { return test::TempDir() + name; }

  static test::TClipSpec Clip(double seconds) {
    test::TClipSpec spec = test::SizedClip(seconds, 640, 480);
    spec.VideoBitRate = 2000000;
    return spec;
  }

  TCustomFFmpeg Job;
};

}  // namespace quib
