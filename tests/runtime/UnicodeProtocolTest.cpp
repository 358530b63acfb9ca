// SPDX-License-Identifier: GPL-2.0-or-later
#include <sys/resource.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/UnicodeProtocol.h"
#include "engine/runtime/WideUrl.h"
#include "tests/support/MediaFactory.h"
#include "tests/support/MediaReader.h"

namespace quib {
namespace {

// Each test starts and ends in the C locale, where non-ASCII bytes in a name cannot be held, so
// such names need the URL form.
class WideNames : public testing::Test {
protected:
  void SetUp() override { std::setlocale(LC_ALL, "C"); }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(WideNames, OnlyNamesTheLocaleCannotHoldBecomeUrls) {
  const struct {
    const char* Name;
    const char* Url;
  } kCases[] = {
      {"/tmp/clip.avi", "/tmp/clip.avi"},
      {"/tmp/\xC3\xA9t\xC3\xA9.avi", "unicode:utf8:/tmp/\xC3\xA9t\xC3\xA9.avi"},
      {"http://host/\xE6\x97\xA5.flv", "http://host/\xE6\x97\xA5.flv"},
      {"udp://239.0.0.1:1234/\xC3\xA9", "udp://239.0.0.1:1234/\xC3\xA9"},
      {"c:\xC3\xA9.avi", "unicode:utf8:c:\xC3\xA9.avi"},
  };
  for (const auto& row : kCases) EXPECT_EQ(WideNameToUrl(row.Name), row.Url) << row.Name;
  // Under a UTF-8 locale the same name no longer needs wrapping.
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  EXPECT_FALSE(NeedsWideUrl("/tmp/\xC3\xA9t\xC3\xA9.avi"));
}

TEST_F(WideNames, UrlsTurnBackIntoNames) {
  // The prefix must start the text and must be followed by a name.
  EXPECT_TRUE(IsWideUrl("unicode:utf8:a"));
  EXPECT_FALSE(IsWideUrl("unicode:utf8:"));
  EXPECT_FALSE(IsWideUrl("/tmp/unicode:utf8:a"));
  EXPECT_EQ(WideUrlToName("unicode:utf8:/tmp/\xC3\xA9.avi"), "/tmp/\xC3\xA9.avi");
  // A name without the prefix is returned unchanged.
  EXPECT_EQ(WideUrlToName("/tmp/a.avi"), "/tmp/a.avi");
}

TEST_F(WideNames, FilesOpenReadSizeSeekAndWriteThroughTheUrl) {
  const std::string name = test::TempDir() + "\xC3\xA9l\xC3\xA8ve \xE6\x97\xA5.bin";
  const std::string url = WideNameToUrl(name);
  ASSERT_TRUE(IsWideUrl(url));

  AVIOContext* out = nullptr;
  // The wide URL is written through the project's protocol, and CloseUrl then sets the context
  // pointer to null.
  ASSERT_EQ(OpenUrl(url, uaWrite, out), 0);
  const std::string text = "0123456789abcdef";
  ff::avio_write(out, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  CloseUrl(out);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(FileSizeOf(name), 16);

  AVIOContext* in = nullptr;
  ASSERT_EQ(OpenUrl(url, uaRead, in), 0);
  EXPECT_EQ(ff::avio_size(in), 16);
  // Seeking to 10 of 16 bytes leaves 6, so a read of 8 returns 6 and the next read gives a
  // negative code at the end.
  EXPECT_EQ(ff::avio_seek(in, 10, SEEK_SET), 10);
  unsigned char buffer[8] = {};
  EXPECT_EQ(ff::avio_read(in, buffer, 8), 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "abcdef");
  EXPECT_LT(ff::avio_read(in, buffer, 8), 0);  // at the end
  CloseUrl(in);

  AVIOContext* missing = nullptr;
  // A missing wide file fails with ENOENT and leaves the context pointer null.
  EXPECT_EQ(OpenUrl(WideNameToUrl(test::TempDir() + "\xC3\xA9-absent"), uaRead, missing), AVERROR(ENOENT));
  EXPECT_EQ(missing, nullptr);
}

TEST_F(WideNames, AShortWriteIsAnErrorNotATruncatedFile) {
  const std::string name = test::TempDir() + "\xC3\xA9-limited.bin";
  // With SIGXFSZ ignored, writing past RLIMIT_FSIZE fails with EFBIG instead of ending the
  // process. The 40000-byte limit is below the 50000-byte block.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit previous = limit;
  limit.rlim_cur = 40000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  AVIOContext* out = nullptr;
  ASSERT_EQ(OpenUrl(WideNameToUrl(name), uaWrite, out), 0);
  const std::string block(50000, 'x');
  ff::avio_write(out, reinterpret_cast<const unsigned char*>(block.data()), static_cast<int>(block.size()));
  // avio_flush forces the buffered bytes out, so the failed write is recorded in out->error before
  // closing.
  ff::avio_flush(out);
  EXPECT_EQ(out->error, AVERROR(EFBIG));
  CloseUrl(out);
  // The size limit is put back so later tests can write.
  setrlimit(RLIMIT_FSIZE, &previous);
}

TEST_F(WideNames, AMuxerWritesAndSeeksThroughTheUrl) {
  // MP4 seeks back to finish its header, so this exercises seeking on write.
  const std::string name = test::TempDir() + "\xC3\xA9t\xC3\xA9.mp4";
  test::TClipSpec spec;
  spec.Seconds = 1;
  spec.AudioCodec = "aac";
  // The clip is written through the wide URL and read back under its plain name. The test expects
  // one video stream of 25 frames for the one second.
  test::MakeClip(WideNameToUrl(name), spec);
  const test::TMediaReadout media = test::ReadMedia(name);
  EXPECT_EQ(media.Count(AVMEDIA_TYPE_VIDEO), 1);
  EXPECT_EQ(media.First(AVMEDIA_TYPE_VIDEO)->Frames, 25);

  AVFormatContext* input = nullptr;
  ASSERT_EQ(OpenInputUrl(input, WideNameToUrl(name), nullptr, nullptr), 0);
  // The two streams are the video and the aac audio.
  EXPECT_EQ(input->nb_streams, 2u);
  EXPECT_STREQ(input->iformat->name, "mov,mp4,m4a,3gp,3g2,mj2");
  CloseInputUrl(input);
  // CloseInputUrl sets the pointer to null, and a failed open leaves it null.
  EXPECT_EQ(input, nullptr);
  EXPECT_EQ(OpenInputUrl(input, WideNameToUrl(test::TempDir() + "\xC3\xA9-absent.mp4"), nullptr, nullptr),
            AVERROR(ENOENT));
  EXPECT_EQ(input, nullptr);
}

// A name that is not a wide URL goes through the libraries' own file handling, and a missing file
// gives a negative code.
TEST_F(WideNames, PlainUrlsGoThroughTheLibraries) {
  const std::string name = test::TempDir() + "plain.bin";
  AVIOContext* out = nullptr;
  ASSERT_EQ(OpenUrl(name, uaWrite, out), 0);
  ff::avio_write(out, reinterpret_cast<const unsigned char*>("abc"), 3);
  CloseUrl(out);
  EXPECT_EQ(FileSizeOf(name), 3);
  AVIOContext* in = nullptr;
  EXPECT_LT(OpenUrl(test::TempDir() + "absent.bin", uaRead, in), 0);
}

// What is at a name before it is created new: nothing, a file, a link to a
// file, a link to nothing. Only a free name is created; a link is never followed.
TEST_F(WideNames, CreatingNewTakesOnlyAFreeNameAndNeverFollowsALink) {
  // Each of the four states is tried with a plain name and a wide name, eight runs in all. n
  // numbers them so each run uses a fresh name.
  enum TPlanted { ptNothing, ptFile, ptLink, ptDanglingLink };
  const std::string target = test::TempDir() + "link-target.bin";
  const std::string absent = test::TempDir() + "absent-target.bin";
  std::ofstream(target) << "keep";
  int n = 0;
  for (const bool wide : {false, true}) {
    for (const TPlanted planted : {ptNothing, ptFile, ptLink, ptDanglingLink}) {
      SCOPED_TRACE(std::to_string(planted) + (wide ? " wide" : " plain"));
      const std::string name = test::TempDir() + (wide ? "\xC3\xA9-new-" : "new-") + std::to_string(n++) + ".bin";
      if (planted == ptFile) std::ofstream(name) << "keep";
      if (planted == ptLink || planted == ptDanglingLink) {
        // A link to an existing file and a link to a missing one are both planted with symlink.
        ASSERT_EQ(symlink((planted == ptLink ? target : absent).c_str(), name.c_str()), 0);
      }
      AVIOContext* out = nullptr;
      const int code = OpenUrl(wide ? WideNameToUrl(name) : name, uaCreateNew, out);
      if (planted == ptNothing) {
        ASSERT_EQ(code, 0);
        ff::avio_write(out, reinterpret_cast<const unsigned char*>("new"), 3);
        CloseUrl(out);
        EXPECT_EQ(FileSizeOf(name), 3);
        continue;
      }
      // Any existing entry, whether a file or a link, fails with EEXIST and leaves out null.
      EXPECT_EQ(code, AVERROR(EEXIST));
      EXPECT_EQ(out, nullptr);
    }
  }
  // The link target keeps its four bytes and the missing target is never created, so no link was
  // followed.
  EXPECT_EQ(FileSizeOf(target), 4);
  EXPECT_FALSE(FileExists(absent));
}

}  // namespace
}  // namespace quib
