// SPDX-License-Identifier: GPL-2.0-or-later
#include <clocale>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/probe/AVProbe.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/CodecLock.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/UnicodeProtocol.h"
#include "engine/runtime/WideUrl.h"
#include "tests/probe/ProbeClips.h"
#include "engine/runtime/LibraryHandles.h"
#include "tests/support/LibraryCheck.h"

namespace quib {
namespace {

struct TLogged {
  TLogLevel Level;
  std::string Message;
  // The defaulted == lets whole vectors of messages be compared in one expectation.
  bool operator==(const TLogged&) const = default;
};

// Collects what a prober logs about itself.
class ProbeTest : public testing::Test {
protected:
  void SetUp() override {
    // Log events are delivered at once on the logging thread instead of waiting for a main-thread
    // pump. Only messages whose sender is this fixture's Probe are kept.
    GetLogger().SetTriggerEventInMainThread(false);
    GetLogger().SetOnLog([this](const void* sender, std::uint32_t, TLogLevel level, const std::string& text) {
      if (sender == &Probe) Logged.push_back({level, text});
    });
  }
  void TearDown() override {
    // The handler captures this, so it is removed before the fixture goes away. Main-thread
    // delivery is then switched back on for later tests.
    GetLogger().SetOnLog(nullptr);
    GetLogger().SetTriggerEventInMainThread(true);
  }

  void ExpectNotLoaded() {
    EXPECT_EQ(Probe.Context(), nullptr);
    EXPECT_FALSE(Probe.OwnsContext());
    // With no file, every count and first-stream index answers -1. The file size is -1 and the
    // start position 0.
    const int counts[] = {Probe.StreamCount(),         Probe.ProgramCount(),     Probe.AudioStreamCount(),
                          Probe.VideoStreamCount(),    Probe.SubtitleStreamCount(), Probe.FirstAudioStream(),
                          Probe.FirstVideoStream(),    Probe.FirstSubtitleStream()};
    for (int count : counts) EXPECT_EQ(count, -1);
    EXPECT_EQ(Probe.FileSize(), -1);
    EXPECT_EQ(Probe.StartPosition(), 0);
  }

  TAVProbe Probe;
  std::vector<TLogged> Logged;
};

// An input opened the way a transcoder opens one.
TInputPtr OpenElsewhere(const std::string& name) {
  // The input is opened and its stream information read outside any probe. Check fails the test on
  // an error code, and TInputPtr owns the context from then on.
  AVFormatContext* raw = nullptr;
  test::Check(OpenInputUrl(raw, name, nullptr, nullptr), "open " + name);
  TInputPtr input(raw);
  // The guard holds the codec lock while the stream information is read.
  TCodecLockGuard guard(CodecLock());
  test::Check(ff::avformat_find_stream_info(input.get(), nullptr), "read stream information");
  return input;
}

test::TClipSpec AudioOnly() {
  test::TClipSpec spec;
  spec.Video = false;
  // Mono at 22050 Hz, so the stream checks do not match the default stereo 44100 Hz by accident.
  spec.Channels = 1;
  spec.SampleRate = 22050;
  return spec;
}

test::TClipSpec VideoOnly() {
  test::TClipSpec spec = test::SizedClip(2, 176, 144);
  // Picture only; the table expects no audio stream and -1 as its first index.
  spec.Audio = false;
  return spec;
}

TEST_F(ProbeTest, RecordsDescribeTheStreamsOfEachContainer) {
  const struct {
    const char* Extension;
    test::TClipSpec Spec;
    // FirstVideo and FirstAudio are -1 when the container lacks that kind. In the table, the TS
    // row's audio duration is 2011000 µs rather than 2000000.
    int Streams, Videos, Audios, FirstVideo, FirstAudio;
    int FrameRateNum, FrameRateDen;
    int Channels, SampleRate;
    AVSampleFormat SampleFormat;
    std::int64_t DurationUs;
  } kCases[] = {
      {"mp4", test::TaggedMp4(), 2, 1, 1, 0, 1, 25, 1, 2, 44100, AV_SAMPLE_FMT_FLTP, 2000000},
      {"avi", test::TClipSpec{}, 2, 1, 1, 0, 1, 25, 1, 2, 44100, AV_SAMPLE_FMT_S16, 2000000},
      {"mkv", AudioOnly(), 1, 0, 1, -1, 0, 0, 0, 1, 22050, AV_SAMPLE_FMT_S16, 2000000},
      {"ts", test::BroadcastTs(), 2, 1, 1, 0, 1, 30000, 1001, 2, 44100, AV_SAMPLE_FMT_FLTP, 2011000},
      {"wav", AudioOnly(), 1, 0, 1, -1, 0, 0, 0, 1, 22050, AV_SAMPLE_FMT_S16, 2000000},
      {"mp4", VideoOnly(), 1, 1, 0, 0, -1, 25, 1, 0, 0, AV_SAMPLE_FMT_NONE, 2000000},
  };
  for (const auto& row : kCases) {
    // Adds the extension to every failure inside this iteration.
    SCOPED_TRACE(row.Extension);
    const std::string name = test::Fixture(row.Spec, row.Extension);
    ASSERT_TRUE(Probe.LoadFile(name)) << Probe.LastErrMsg();
    // The probe's size matches the file's size on disk.
    EXPECT_EQ(Probe.FileSize(), static_cast<std::int64_t>(std::filesystem::file_size(name)));
    EXPECT_EQ(Probe.StreamCount(), row.Streams);
    EXPECT_EQ(Probe.VideoStreamCount(), row.Videos);
    EXPECT_EQ(Probe.AudioStreamCount(), row.Audios);
    EXPECT_EQ(Probe.SubtitleStreamCount(), 0);
    EXPECT_EQ(Probe.FirstVideoStream(), row.FirstVideo);
    EXPECT_EQ(Probe.FirstAudioStream(), row.FirstAudio);
    EXPECT_EQ(Probe.FirstSubtitleStream(), -1);

    TFileStreamInfo file;
    ASSERT_TRUE(Probe.GetFileStreamInfo(file));
    // The whole-file duration may miss 2 s by up to 20 ms.
    EXPECT_NEAR(file.Duration, 2000000, 20000);
    EXPECT_GT(file.BitRate, 0);

    TVideoStreamInfo video;
    // An index of -1 asks for the first stream of that kind. The result is false exactly when the
    // file has none.
    EXPECT_EQ(Probe.GetVideoStreamInfo(-1, video), row.Videos > 0);
    if (row.Videos > 0) {
      EXPECT_EQ(video.Width, row.Spec.Width);
      EXPECT_EQ(video.Height, row.Spec.Height);
      // The tests expect square pixels, so the aspect is width over height, 176 / 144 for the
      // picture-only clip.
      EXPECT_FLOAT_EQ(video.AspectRatio, static_cast<float>(row.Spec.Width) / row.Spec.Height);
      EXPECT_EQ(video.FrameRateNum, row.FrameRateNum);
      EXPECT_EQ(video.FrameRateDen, row.FrameRateDen);
      EXPECT_EQ(video.PixelFormat, AV_PIX_FMT_YUV420P);
      // The video stream's own duration is allowed 35 ms of slack.
      EXPECT_NEAR(video.DurationUs, 2000000, 35000);
      EXPECT_GE(video.StartTimeUs, 0);
    }
    TAudioStreamInfo audio;
    EXPECT_EQ(Probe.GetAudioStreamInfo(-1, audio), row.Audios > 0);
    if (row.Audios > 0) {
      EXPECT_EQ(audio.Channels, row.Channels);
      EXPECT_EQ(audio.SampleRate, row.SampleRate);
      EXPECT_EQ(audio.SampleFormat, row.SampleFormat);
      EXPECT_GT(audio.BitRate, 0);
      EXPECT_FALSE(audio.CodecName.empty());
      // Duration stays -1 when the stream states none, and then DurationUs is not checked.
      if (audio.Duration != -1) {
        EXPECT_NEAR(audio.DurationUs, row.DurationUs, 1000);
      }
    }
  }
}

TEST_F(ProbeTest, RecordsCarryTagsLanguagesCodecsAndTimes) {
  ASSERT_TRUE(Probe.LoadFile(test::Fixture(test::TaggedMp4(), "mp4")));
  TFileStreamInfo file;
  ASSERT_TRUE(Probe.GetFileStreamInfo(file));
  EXPECT_EQ(file.StartTime, 0);
  EXPECT_EQ(file.Duration, 2000000);
  EXPECT_EQ(file.Timestamp, 1273129689);  // 2010-05-06T07:08:09Z
  EXPECT_EQ(file.FileSize, Probe.FileSize());
  EXPECT_EQ(file.Title, "Quib test");
  EXPECT_EQ(file.Author, "Quib");  // the file's "artist"
  EXPECT_EQ(file.Comment, "two streams");
  EXPECT_EQ(file.Copyright, "");

  TVideoStreamInfo video;
  ASSERT_TRUE(Probe.GetVideoStreamInfo(0, video));
  EXPECT_EQ(video.Language, "eng");
  // Codec names read as the short name with the long name in parentheses.
  EXPECT_EQ(video.CodecName, "mpeg4(MPEG-4 part 2)");
  EXPECT_EQ(video.StartTime, 0);
  EXPECT_EQ(video.Duration, 25600);  // 2 s in 1/12800
  EXPECT_EQ(video.DurationUs, 2000000);
  TAudioStreamInfo audio;
  ASSERT_TRUE(Probe.GetAudioStreamInfo(1, audio));
  EXPECT_EQ(audio.Language, "fre");
  EXPECT_EQ(audio.CodecName, "aac(AAC (Advanced Audio Coding))");
  // A successful load and successful queries log nothing.
  EXPECT_TRUE(Logged.empty());
}

TEST_F(ProbeTest, StreamQueriesRefuseWrongKindsAndIndexes) {
  const std::string both = test::Fixture(test::TClipSpec{}, "avi");
  const std::string audioOnly = test::Fixture(AudioOnly(), "wav");
  const std::string videoOnly = test::Fixture(VideoOnly(), "mp4");
  enum TQuery { qAudio, qVideo, qIsAudio, qIsVideo };
  const struct {
    // A reference is safe here because the three file names above outlive the table.
    const std::string& File;
    TQuery Query;
    int Index;
    const char* Message;
  } kCases[] = {
      {videoOnly, qAudio, -1, "no audio stream."},
      {audioOnly, qVideo, -1, "no video stream."},
      {both, qVideo, 1, "stream #1 is not video stream."},
      {both, qAudio, 0, "stream #0 is not audio stream."},
      {both, qAudio, 2, "stream index #2 is invalid."},
      {both, qVideo, 7, "stream index #7 is invalid."},
      {both, qIsAudio, 2, "stream index #2 is invalid."},
      {both, qIsVideo, -1, "stream index #-1 is invalid."},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Message);
    // Each row loads its file afresh and clears the log, so only the refused query's message is
    // counted.
    ASSERT_TRUE(Probe.LoadFile(row.File));
    Logged.clear();
    TAudioStreamInfo audio;
    TVideoStreamInfo video;
    switch (row.Query) {
      case qAudio: EXPECT_FALSE(Probe.GetAudioStreamInfo(row.Index, audio)); break;
      case qVideo: EXPECT_FALSE(Probe.GetVideoStreamInfo(row.Index, video)); break;
      case qIsAudio: EXPECT_FALSE(Probe.IsAudioStream(row.Index)); break;
      case qIsVideo: EXPECT_FALSE(Probe.IsVideoStream(row.Index)); break;
    }
    EXPECT_EQ(Probe.LastErrMsg(), row.Message);
    // Exactly one error is logged, with the same text as LastErrMsg.
    EXPECT_EQ(Logged, (std::vector<TLogged>{{llError, row.Message}}));
    // A refused query leaves both records at their empty values: -1 for numbers and "" for names.
    EXPECT_EQ(audio.Channels, -1);
    EXPECT_EQ(audio.CodecName, "");
    EXPECT_EQ(video.Width, -1);
    EXPECT_EQ(video.AspectRatio, -1.0f);
  }
  // In the AVI with both streams, stream 0 is video and stream 1 is audio.
  EXPECT_TRUE(Probe.IsVideoStream(0));
  EXPECT_FALSE(Probe.IsAudioStream(0));
  EXPECT_TRUE(Probe.IsAudioStream(1));
  EXPECT_FALSE(Probe.IsVideoStream(1));
}

TEST_F(ProbeTest, QueriesWithoutAFileAnswerEmptyAndSaySo) {
  // Before any load, the count and size queries answer with their empty values.
  ExpectNotLoaded();
  TFileStreamInfo file;
  TAudioStreamInfo audio;
  TVideoStreamInfo video;
  EXPECT_FALSE(Probe.GetFileStreamInfo(file));
  EXPECT_FALSE(Probe.GetAudioStreamInfo(-1, audio));
  EXPECT_FALSE(Probe.GetVideoStreamInfo(0, video));
  EXPECT_FALSE(Probe.IsAudioStream(0));
  EXPECT_FALSE(Probe.IsVideoStream(0));
  EXPECT_EQ(Probe.FileName(), "");
  EXPECT_EQ(Probe.FormatName(), "");
  EXPECT_EQ(Probe.GetInfoText(), "");
  // The records are filled with empty values even though the queries fail.
  EXPECT_EQ(file.Duration, -1);
  EXPECT_EQ(file.Title, "");
  EXPECT_EQ(Probe.LastErrMsg(), "file not loaded.");
  // Every message logged is this one warning, eight in all, and none is at error level.
  EXPECT_EQ(Logged, std::vector<TLogged>(8, {llWarning, "file not loaded."}));
}

TEST_F(ProbeTest, BadInputFailsWithItsReasonAndLeavesNoFile) {
  const std::string dir = test::TempDir() + "bad/";
  // A directory that only looks like an AVI by its name.
  std::filesystem::create_directories(dir + "folder.avi");
  // Creates a zero-length file.
  std::ofstream(dir + "empty.avi").flush();
  std::ofstream(dir + "text.avi") << "Not a video at all.\nJust words.\n" << std::string(4000, 'x') << "\n";
  const std::string whole = test::Fixture(test::TaggedMp4(), "mp4");
  std::filesystem::copy_file(whole, dir + "truncated.mp4", std::filesystem::copy_options::overwrite_existing);
  // Half of a good MP4, so its indexes point past the end of the data.
  std::filesystem::resize_file(dir + "truncated.mp4", std::filesystem::file_size(whole) / 2);

  const struct {
    std::string File;
    const char* Reason;
  } kCases[] = {
      {dir + "missing.avi", "No such file or directory"},
      {dir + "\xC3\xA9t\xC3\xA9 missing.avi", "No such file or directory"},
      {dir + "empty.avi", "Invalid data found when processing input"},
      {dir + "text.avi", "Invalid data found when processing input"},
      {dir + "truncated.mp4", "Invalid data found when processing input"},
      {dir + "folder.avi", "Is a directory"},
  };
  std::setlocale(LC_ALL, "C");  // the non-ASCII name travels as a wide-name URL
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.File);
    // A good file is loaded first, so each failing load must also drop the file it replaces.
    ASSERT_TRUE(Probe.LoadFile(whole));
    Logged.clear();
    EXPECT_FALSE(Probe.LoadFile(row.File));
    // Failures are reported as the path, a colon and a space, then the reason.
    const std::string message = row.File + ": " + row.Reason;
    EXPECT_EQ(Probe.LastErrMsg(), message);
    EXPECT_EQ(Logged, (std::vector<TLogged>{{llError, message}}));
    ExpectNotLoaded();
  }
}

TEST_F(ProbeTest, ForcedFormatsAreKeptOrRefused) {
  const std::string avi = test::Fixture(test::TClipSpec{}, "avi");
  // An unknown format name is refused before any file is opened. The message carries no path, and
  // nothing is logged.
  EXPECT_FALSE(Probe.LoadFile(avi, "nosuchformat"));
  EXPECT_EQ(Probe.LastErrMsg(), "Unknown input format: nosuchformat");
  EXPECT_TRUE(Logged.empty());
  ExpectNotLoaded();

  // A known but wrong format gets as far as reading the file and fails on its data.
  EXPECT_FALSE(Probe.LoadFile(avi, "wav"));
  EXPECT_EQ(Probe.LastErrMsg(), avi + ": Invalid data found when processing input");

  // A matching forced format is kept until CloseFile clears it.
  ASSERT_TRUE(Probe.LoadFile(avi, "avi"));
  EXPECT_EQ(Probe.ForcedFormat(), "avi");
  EXPECT_EQ(Probe.FormatName(), "avi");
  EXPECT_TRUE(Probe.OwnsContext());
  Probe.CloseFile();
  EXPECT_EQ(Probe.ForcedFormat(), "");
  ExpectNotLoaded();
}

// An image sequence has no byte stream of its own, so its demuxer reports no size.
TEST_F(ProbeTest, AFileWhoseDemuxerKnowsNoSizeShowsItsSizeOnDisk) {
  test::TClipSpec spec;
  spec.Audio = false;
  spec.VideoCodec = "png";
  spec.Format = "image2";
  // A single picture, at the 25 frames per second the default clips report.
  spec.Seconds = 0.04;
  const std::string name = test::TempDir() + "picture.png";
  test::MakeClip(name, spec);

  ASSERT_TRUE(Probe.LoadFile(name, "image2"));
  TFileStreamInfo file;
  ASSERT_TRUE(Probe.GetFileStreamInfo(file));
  // The stream record reports 0 from the demuxer, while FileSize() falls back to the size on disk.
  EXPECT_EQ(file.FileSize, 0);
  EXPECT_EQ(Probe.FileSize(), static_cast<std::int64_t>(std::filesystem::file_size(name)));
}

TEST_F(ProbeTest, NamesOutsideTheLocaleCharsetLoad) {
  // In the C locale the non-ASCII name is outside the charset, and the check below confirms it
  // travels as a wide-name URL.
  std::setlocale(LC_ALL, "C");
  const std::string name = test::TempDir() + "\xC3\xA9l\xC3\xA8ve \xE6\x97\xA5.avi";
  std::filesystem::copy_file(test::Fixture(test::TClipSpec{}, "avi"), name,
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(IsWideUrl(WideNameToUrl(name)));

  ASSERT_TRUE(Probe.LoadFile(name)) << Probe.LastErrMsg();
  EXPECT_EQ(Probe.FileName(), name);
  EXPECT_EQ(Probe.FileSize(), static_cast<std::int64_t>(std::filesystem::file_size(name)));
  // The info text's first line names the file as it was given.
  EXPECT_EQ(test::TextLines(Probe.GetInfoText()).at(0), "File Name: " + name);
}

TEST_F(ProbeTest, AnAttachedContextIsDescribedButNeverClosed) {
  const std::string name = test::Fixture(test::BroadcastTs(), "ts");
  TInputPtr input = OpenElsewhere(name);
  // The probe describes the transcoder's context without taking ownership of it.
  Probe.AttachContext(input.get());
  EXPECT_EQ(Probe.Context(), input.get());
  EXPECT_FALSE(Probe.OwnsContext());
  EXPECT_EQ(Probe.StreamCount(), 2);
  EXPECT_EQ(Probe.ProgramCount(), 1);
  EXPECT_EQ(Probe.FileName(), name);
  EXPECT_EQ(Probe.StartPosition(), 33367);  // the video stream's start
  TAVProbe second;
  second.LoadFile(name);
  // The attached context is described exactly as if the probe had opened the file itself.
  EXPECT_EQ(Probe.GetInfoText(), second.GetInfoText());

  Probe.CloseFile();
  ExpectNotLoaded();
  TPacketPtr packet(ff::av_packet_alloc());
  // Reading a packet after CloseFile shows the input is still open.
  EXPECT_EQ(ff::av_read_frame(input.get(), packet.get()), 0);

  // Attaching null, or loading another file, forgets the context too.
  Probe.AttachContext(input.get());
  Probe.AttachContext(nullptr);
  ExpectNotLoaded();
  Probe.AttachContext(input.get());
  // Loading a file replaces the attached context with one the probe opens and owns.
  ASSERT_TRUE(Probe.LoadFile(name));
  EXPECT_TRUE(Probe.OwnsContext());
  {
    // Destroying a probe that only had the context attached leaves it open as well.
    TAVProbe destroyed;
    destroyed.AttachContext(input.get());
  }
  // The packet is unreferenced before it is read into again.
  ff::av_packet_unref(packet.get());
  EXPECT_EQ(ff::av_read_frame(input.get(), packet.get()), 0);
}

}  // namespace
}  // namespace quib
