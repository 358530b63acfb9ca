// SPDX-License-Identifier: GPL-2.0-or-later
// Files the windows add: named absolute, and a named pipe or device never
// opened, so adding one cannot block the list.

#include <sys/stat.h>

#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>

#include "app/core/BackgroundProbe.h"
#include "app/core/MediaFiles.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/MainThread.h"
#include "tests/app/core/CoreTestSupport.h"
#include "tests/support/MediaFactory.h"

namespace quib {
namespace {

TEST(AddedFiles, NamesBecomeAbsoluteAndSpecialFilesAreNotOpened) {
  ASSERT_TRUE(FFLoader().LoadLibraries(ConverterLibraries));
  const std::string folder = test::FreshFolder();
  std::filesystem::copy_file(test::Fixture(test::TClipSpec{}, "avi"), folder + "clip.avi");
  ASSERT_EQ(mkfifo((folder + "pipe.avi").c_str(), 0600), 0);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const std::vector<std::string> files = ExpandFolders({"pipe.avi", "./clip.avi", "."}, {"avi"});
  std::filesystem::current_path(previous);
  // Inside a folder only regular media files count.
  EXPECT_EQ(files, (std::vector<std::string>{folder + "pipe.avi", folder + "clip.avi", folder + "clip.avi"}));

  std::mutex lock;
  std::vector<TProbedFile> delivered;  // guarded by lock
  {
    TBackgroundProbe probe([&](const TProbedFile& file) {
      std::lock_guard guard(lock);
      delivered.push_back(file);
    });
    probe.Queue({folder + "pipe.avi", folder + "clip.avi"});
    ASSERT_TRUE(WaitPumping(
        [&] {
          std::lock_guard guard(lock);
          return delivered.size() == 2;
        },
        std::chrono::seconds(60)));
  }
  EXPECT_FALSE(delivered[0].Opened);
  EXPECT_TRUE(delivered[1].Opened);
  EXPECT_NEAR(delivered[1].DurationUs, 2000000, 100000);
}

}  // namespace
}  // namespace quib
