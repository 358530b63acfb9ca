// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A job configured from option lists and run on the test's thread, for the
// run tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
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

  // A copy of the clip in the temporary folder with a byte changed every 97
  // over length bytes from a fraction of the file on (to its end by default).
  static std::string DamagedCopy(const std::string& clip, const std::string& name, double from,
                                 std::uintmax_t length = UINTMAX_MAX) {
    const std::string damaged = Out(name);
    std::filesystem::copy_file(clip, damaged, std::filesystem::copy_options::overwrite_existing);
    std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
    const std::uintmax_t size = std::filesystem::file_size(damaged);
    const auto start = static_cast<std::uintmax_t>(static_cast<double>(size) * from);
    for (std::uintmax_t at = start; at < size && at - start < length; at += 97) {
      file.seekp(static_cast<std::streamoff>(at));
      file.put(static_cast<char>(at * 31));
    }
    return damaged;
  }

  static test::TClipSpec Clip(double seconds) {
    test::TClipSpec spec = test::SizedClip(seconds, 640, 480);
    spec.VideoBitRate = 2000000;
    return spec;
  }

  TCustomFFmpeg Job;
};

}  // namespace quib
