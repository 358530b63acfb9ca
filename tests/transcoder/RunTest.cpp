// SPDX-License-Identifier: GPL-2.0-or-later
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/runtime/MainThread.h"
#include "engine/runtime/PathUtils.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/OptionList.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaFactory.h"
#include "tests/support/MediaReader.h"
#include "tests/transcoder/RunFixture.h"

namespace quib {
namespace {

// Checks only the streams present: the video frame count within one of frames, the audio duration
// within 0.05 s of seconds, and both starts within 0.05 s of each other; ten seconds at 25
// pictures a second give 250.
void ExpectTogetherAndComplete(const test::TMediaReadout& media, double seconds, int frames) {
  const test::TStreamReadout* video = media.First(AVMEDIA_TYPE_VIDEO);
  const test::TStreamReadout* audio = media.First(AVMEDIA_TYPE_AUDIO);
  if (video) {
    EXPECT_NEAR(video->Frames, frames, 1);
  }
  if (audio) {
    EXPECT_NEAR(audio->Duration, seconds, 0.05);
  }
  if (video && audio) {
    EXPECT_NEAR(video->Start, audio->Start, 0.05);
  }
}

TEST_F(RunTest, ConvertsToTheCommonContainersAndCodecs) {
  // One ten-second 640x480 source, converted anew for each row.
  const std::string input = test::Fixture(Clip(10), "avi");
  const struct {
    std::string Options, File, Video, Audio;
    int Width;
  } kCases[] = {
      {"vcodec=mpeg4<CRLF>acodec=mp2", "a.avi", "mpeg4", "mp2", 640},
      {"vcodec=libx264<CRLF>acodec=aac<CRLF>s=320x240", "b.mp4", "h264", "aac", 320},
      {"acodec=libmp3lame", "c.mp3", "", "mp3", 0},
      {"vcodec=copy<CRLF>acodec=copy", "d.mkv", "mpeg4", "pcm_s16le", 640},
      {"vcodec=flv<CRLF>acodec=libmp3lame", "e.flv", "flv1", "mp3", 640},
      {"vcodec=wmv2<CRLF>acodec=wmav2", "f.asf", "wmv2", "wmav2", 640},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.File);
    Job.InitContext();
    // The input takes no options; the output options come from the row.
    Configure({{"", input}}, {{row.Options, Out(row.File)}});
    ASSERT_EQ(Run(), "");
    EXPECT_TRUE(Job.Finished);
    Job.ClearContext();
    const test::TMediaReadout media = test::ReadMedia(Out(row.File));
    // The mp3 row has an empty video codec and expects no video stream; every row expects exactly
    // one audio stream.
    ASSERT_EQ(media.Count(AVMEDIA_TYPE_VIDEO), row.Video.empty() ? 0 : 1);
    ASSERT_EQ(media.Count(AVMEDIA_TYPE_AUDIO), 1);
    if (!row.Video.empty()) {
      EXPECT_EQ(media.First(AVMEDIA_TYPE_VIDEO)->Codec, row.Video);
      // 640 unless the row scales to 320x240.
      EXPECT_EQ(media.First(AVMEDIA_TYPE_VIDEO)->Width, row.Width);
    }
    EXPECT_EQ(media.First(AVMEDIA_TYPE_AUDIO)->Codec, row.Audio);
    ExpectTogetherAndComplete(media, 10.0, 250);
  }
}

TEST_F(RunTest, JoinModeWritesTheInputsOneAfterAnother) {
  const std::string input = test::Fixture(Clip(5), "avi");
  // Two copies of the five-second clip go into one output, its Join set to true.
  Configure({{"", input}, {"", input}}, {{"vcodec=mpeg4<CRLF>acodec=mp2<CRLF>qscale=3", Out("joined.avi"), true}});
  int lastFrame = 0;
  Job.OnProgress = [&](const TReportValues& values) { lastFrame = values.FrameNumber; };
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(lastFrame, 250);  // the final report counts the pictures of both inputs
  Job.ClearContext();
  const std::string output = Out("joined.avi");
  const test::TMediaReadout media = test::ReadMedia(output);
  ExpectTogetherAndComplete(media, 10.0, 250);
  // The second input starts over with the box at the left edge.
  const test::TRgbFrame second = test::ReadVideoFrame(output, 125);
  EXPECT_NEAR(second.Time, 5.0, 0.05);
  // Channel 0 above 220 at the box's centre shows the box back at the left edge.
  EXPECT_GT(second.At(test::kBoxSize / 2, test::BoxTop(480) + test::kBoxSize / 2)[0], 220);
  const test::TRgbFrame before = test::ReadVideoFrame(output, 124);
  // The same spot in picture 124, the first input's last, reads below 200 on channel 1, so picture
  // 125 does not repeat it.
  EXPECT_LT(before.At(test::kBoxSize / 2, test::BoxTop(480) + test::kBoxSize / 2)[1], 200);
}

TEST_F(RunTest, AStopRequestStillFinishesTheOutput) {
  Configure({{"", test::Fixture(Clip(10), "avi")}}, {{"vcodec=mpeg4<CRLF>acodec=mp2", Out("stopped.mkv")}});
  // No pause between reports, so the stop is asked for right at frame 50.
  Job.ProgressIntervalUs = 0;
  Job.OnProgress = [&](const TReportValues& values) {
    if (values.FrameNumber >= 50) Job.BreakRequested = true;
  };
  std::atomic<bool> done{false};
  std::string error;
  // The run goes on a separate thread while this one waits in WaitPumping until done is set.
  std::thread worker([&] {
    error = Run();
    done = true;
  });
  WaitPumping([&] { return done.load(); });
  worker.join();
  EXPECT_EQ(error, "");
  // A stopped run is not Finished, yet its output is written and readable.
  EXPECT_FALSE(Job.Finished);
  Job.ClearContext();
  const test::TMediaReadout media = test::ReadMedia(Out("stopped.mkv"));
  const test::TStreamReadout* video = media.First(AVMEDIA_TYPE_VIDEO);
  ASSERT_NE(video, nullptr);
  // At least the 50 frames seen before the stop, and fewer than the 250 of the whole clip.
  EXPECT_GE(video->Frames, 50);
  EXPECT_LT(video->Frames, 250);
  // More than 1.5 s, short of the 2 s that 50 frames last at 25 a second.
  EXPECT_GT(media.Duration, 1.5);
}

TEST_F(RunTest, GapsInTheInputAreFilledWithDuplicates) {
  test::TClipSpec spec = Clip(4);
  // A 0.4 s gap is 10 pictures at 25 a second.
  spec.GapStart = 1.0;
  spec.GapEnd = 1.4;
  spec.Audio = false;
  Configure({{"", test::Fixture(spec, "mkv")}}, {{"vcodec=mpeg4<CRLF>vsync=1", Out("filled.avi")}});
  test::TLogCapture log;
  // Verbosity 3 lets the dup message reach the log.
  Job.ParseOption("v", "3");
  ASSERT_EQ(Run(), "");
  // The first picture after the 10-frame gap stands in for the gap: itself and 9 copies.
  EXPECT_EQ(Job.Counters.FramesDup, 9);
  EXPECT_EQ(Job.Counters.FramesDrop, 0);
  EXPECT_TRUE(log.Contains("*** 9 dup!"));
  Job.ClearContext();
  // 100 pictures less the 10 of the gap leave 90, and 9 duplicates make 99.
  EXPECT_EQ(test::ReadMedia(Out("filled.avi")).First(AVMEDIA_TYPE_VIDEO)->Frames, 99);
}

TEST_F(RunTest, AudioIsResampledRemixedAndSynchronised) {
  const struct {
    int Rate, Channels;
    double AudioStart;
    std::string Options;
    int OutRate, OutChannels;
    std::string SourceCodec = "pcm_s16le";
  } kCases[] = {
      {48000, 2, 0, "acodec=mp2<CRLF>ar=44100", 44100, 2},
      {44100, 1, 0, "acodec=mp2<CRLF>ac=2", 44100, 2},
      {44100, 2, 0.5, "acodec=mp2<CRLF>async=1<CRLF>vn", 44100, 2},
      // More planes than a frame's inline pointers hold.
      {44100, 12, 0, "acodec=pcm_s16le<CRLF>ar=22050", 22050, 12, "wavpack"},
  };
  for (const auto& row : kCases) {
    test::TClipSpec spec = Clip(3);
    spec.AudioCodec = row.SourceCodec;
    // Video is made only for the late-audio row, so async=1 has a picture start at 0 to line the
    // sound up with.
    spec.Video = row.AudioStart > 0;  // the picture starts at 0, the sound later
    spec.SampleRate = row.Rate;
    spec.Channels = row.Channels;
    spec.AudioStart = row.AudioStart;
    Job.InitContext();
    // A new context per row; every row writes the same file.
    Configure({{"", test::Fixture(spec, "mkv")}}, {{row.Options, Out("audio.mka")}});
    ASSERT_EQ(Run(), "");
    Job.ClearContext();
    const test::TMediaReadout media = test::ReadMedia(Out("audio.mka"));
    const test::TStreamReadout* audio = media.First(AVMEDIA_TYPE_AUDIO);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->SampleRate, row.OutRate);
    EXPECT_EQ(audio->Channels, row.OutChannels);
    // Silence makes up for a late start, so the output covers the whole time.
    EXPECT_NEAR(audio->Duration, 3.0, 0.06) << row.Options;
    EXPECT_NEAR(audio->Start, 0.0, 0.03) << row.Options;
  }
}

TEST_F(RunTest, EncodersWithoutAFrameSizeGetOnePacketPerChunk) {
  test::TClipSpec spec = Clip(2);
  spec.Video = false;
  const std::string input = test::Fixture(spec, "mkv");
  Configure({{"", input}}, {{"acodec=pcm_s16be", Out("pcm.mka")}});
  ASSERT_EQ(Run(), "");
  Job.ClearContext();
  const test::TMediaReadout source = test::ReadMedia(input), output = test::ReadMedia(Out("pcm.mka"));
  // Without a fixed frame size, each incoming block becomes one packet, so the counts match.
  EXPECT_EQ(output.First(AVMEDIA_TYPE_AUDIO)->Packets, source.First(AVMEDIA_TYPE_AUDIO)->Packets);
  // 88200 samples over the two seconds are 44100 a second.
  EXPECT_EQ(output.First(AVMEDIA_TYPE_AUDIO)->Samples, 88200);
}

TEST_F(RunTest, StartTimeAndRecordingTimeCutTheInput) {
  // ss=2 is an input option and t=3 an output one: three seconds from the 2 s mark, 75 pictures.
  Configure({{"ss=2", test::Fixture(Clip(6), "avi")}}, {{"vcodec=mpeg4<CRLF>qscale=2<CRLF>acodec=mp2<CRLF>t=3",
                                                          Out("cut.avi")}});
  ASSERT_EQ(Run(), "");
  Job.ClearContext();
  const test::TMediaReadout media = test::ReadMedia(Out("cut.avi"));
  ExpectTogetherAndComplete(media, 3.0, 75);
  // The first picture is the input's frame 50, whose box starts 4 pixels right of frame 49's.
  const test::TRgbFrame first = test::ReadVideoFrame(Out("cut.avi"), 0);
  const int left = test::BoxLeft(50, 640), row = test::BoxTop(480) + test::kBoxSize / 2;
  EXPECT_GT(first.At(left + 1, row)[0], 220);
  EXPECT_GT(first.At(left + test::kBoxSize - 2, row)[0], 220);
  // Three pixels left of frame 50's box lies inside frame 49's box, which starts 4 pixels further
  // left; channel 1 below 200 there rules out frame 49.
  EXPECT_LT(first.At(left - 3, row)[1], 200);
}

TEST_F(RunTest, ReportsCarryTheMeasuredValues) {
  test::TClipSpec spec = Clip(2);
  // The picture starts half a second after the sound.
  spec.VideoStart = 0.5;
  Configure({{"", test::Fixture(spec, "mkv")}}, {{"vcodec=mpeg4<CRLF>acodec=mp2", Out("report.avi")}});
  Job.ProgressIntervalUs = 0;
  std::vector<TReportValues> reports;
  Job.OnProgress = [&](const TReportValues& values) { reports.push_back(values); };
  ASSERT_EQ(Run(), "");
  ASSERT_FALSE(reports.empty());
  for (const TReportValues& report : reports) EXPECT_GE(report.FrameNumber, 1);  // none before the first picture
  const TReportValues& last = reports.back();
  // The final report has FileIndex -1.
  EXPECT_EQ(last.FileIndex, -1);
  // The first picture also covers the half second before it.
  EXPECT_EQ(last.FrameNumber, 49);
  // 12 duplicates of 40 ms fill 0.48 s of the half second before the first picture.
  EXPECT_EQ(Job.Counters.FramesDup, 12);
  // Times are in microseconds: the output reaches about 2 s, within 0.1 s.
  EXPECT_NEAR(last.OutputTime, 2000000, 100000);
  EXPECT_GT(last.TotalSize, 0);
  EXPECT_NEAR(last.TotalDuration, 2000000, 100000);

  Job.InitContext();
  reports.clear();
  // The same source, audio only this time.
  Configure({{"", test::Fixture(spec, "mkv")}}, {{"acodec=mp2", Out("report.mp2")}});
  Job.ProgressIntervalUs = 0;
  Job.OnProgress = [&](const TReportValues& values) { reports.push_back(values); };
  ASSERT_EQ(Run(), "");
  ASSERT_FALSE(reports.empty());
  for (const TReportValues& report : reports) {
    // With no video output, the picture fields report -1.
    EXPECT_EQ(report.FrameNumber, -1);
    EXPECT_EQ(report.FPS, -1);
    EXPECT_EQ(report.Quality, -1);
  }
}

TEST_F(RunTest, SubtitlesAreDecodedAndEncodedAgain) {
  test::TClipSpec spec = Clip(3);
  spec.Subtitles = true;
  Configure({{"", test::Fixture(spec, "mkv")}}, {{"vcodec=mpeg4<CRLF>acodec=mp2<CRLF>scodec=ass", Out("subtitled.mkv")}});
  ASSERT_EQ(Run(), "");
  Job.ClearContext();
  const test::TMediaReadout media = test::ReadMedia(Out("subtitled.mkv"));
  const test::TStreamReadout* subtitles = media.First(AVMEDIA_TYPE_SUBTITLE);
  ASSERT_NE(subtitles, nullptr);
  EXPECT_EQ(subtitles->Codec, "ass");
  EXPECT_EQ(subtitles->Packets, 3);
}

TEST_F(RunTest, WithoutAnEncoderNameTheFormatsOwnSubtitleEncoderTakesSubtitlesItCan) {
  const struct {
    const char* Source;  // the source's subtitle encoder
    const char* File;
    const char* Codec;   // "": the output goes without subtitles
  } kCases[] = {
      {"subrip", "own-subtitles.mkv", "ass"},
      {"subrip", "own-subtitles.webm", "webvtt"},
      {"dvdsub", "picture-subtitles.mkv", ""},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.File);
    test::TClipSpec spec = Clip(3);
    spec.Subtitles = true;
    spec.SubtitleCodec = row.Source;
    // WebM takes other video and audio codecs than Matroska, so its row gets libvpx and libvorbis.
    const bool webm = std::string(row.File).find(".webm") != std::string::npos;
    Job.InitContext();
    // Info level, so the note about dropped subtitles is captured.
    test::TLogCapture log(llInfo);
    Configure({{"", test::Fixture(spec, "mkv")}},
              {{webm ? "vcodec=libvpx<CRLF>acodec=libvorbis" : "vcodec=mpeg4<CRLF>acodec=mp2", Out(row.File)}});
    ASSERT_EQ(Run(), "");
    Job.ClearContext();
    const test::TMediaReadout media = test::ReadMedia(Out(row.File));
    EXPECT_NE(media.First(AVMEDIA_TYPE_VIDEO), nullptr);
    const test::TStreamReadout* subtitles = media.First(AVMEDIA_TYPE_SUBTITLE);
    if (*row.Codec) {
      ASSERT_NE(subtitles, nullptr);
      EXPECT_EQ(subtitles->Codec, row.Codec);
      EXPECT_EQ(subtitles->Packets, 3);
    } else {
      EXPECT_EQ(subtitles, nullptr);
      // The picture subtitles find no Matroska encoder; the run still succeeds and logs this note.
      EXPECT_TRUE(log.Contains("The output goes without subtitles: matroska has no subtitle encoder for "
                               "dvd_subtitle subtitles"));
    }
  }
}

TEST_F(RunTest, ARunThatWritesNoFrameFails) {
  const struct {
    const char* Options;
  } kCases[] = {{"ss=30"}, {"vframes=0<CRLF>an"}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Options);
    Job.InitContext();
    Configure({{"", test::Fixture(Clip(1), "avi")}}, {{std::string("vcodec=mpeg4<CRLF>") + row.Options, Out("empty.avi")}});
    EXPECT_EQ(Run(), "No frame reached the output: the input has no decodable stream, or the start lies beyond its end");
  }
}

TEST_F(RunTest, AnInputIsNeverItsOwnOutput) {
  const std::string input = Out("own-input.avi");
  std::filesystem::copy_file(test::Fixture(Clip(1), "avi"), input, std::filesystem::copy_options::overwrite_existing);
  // Recorded to show the refused output leaves the input untouched.
  const std::int64_t size = FileSizeOf(input);
  const std::string link = Out("own-input-link.avi");
  // create_symlink fails if the link already exists, so any earlier link is removed first.
  std::filesystem::remove(link);
  std::filesystem::create_symlink(input, link);
  // The same file by its own path, through a symbolic link, and by a path with a ./ step.
  for (const std::string& output : {input, link, Out("./own-input.avi")}) {
    SCOPED_TRACE(output);
    Job.InitContext();
    ASSERT_TRUE(Job.OpenInputFile(input)) << Job.LastErrorMessage;
    // -1 marks the refusal; the message names the input by number.
    EXPECT_EQ(Job.CreateOutputFile(output, false), -1);
    EXPECT_EQ(Job.LastErrorMessage, output + ": the output is the same file as input #0");
    Job.ClearContext();
    EXPECT_EQ(FileSizeOf(input), size);
  }
}

TEST_F(RunTest, StatisticsFileHasALinePerEncodedFrame) {
  const std::string stats = Out("vstats.log");
  Configure({{"", test::Fixture(Clip(1), "avi")}},
            {{"vcodec=mpeg4<CRLF>an<CRLF>psnr<CRLF>qphist<CRLF>vstats_file=" + stats, Out("stats.avi")}});
  test::TLogCapture log;
  ASSERT_EQ(Run(), "");
  Job.ClearContext();
  std::ifstream file(stats);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  // One line per encoded picture: 25 for the one-second clip.
  ASSERT_EQ(lines.size(), 25u);
  // rfind at position 0 tests for a prefix.
  EXPECT_EQ(lines[0].rfind("frame=     1 q= ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("PSNR= "), std::string::npos);
  // The first picture is intra-coded, the next one predicted.
  EXPECT_NE(lines[0].find("type= I"), std::string::npos);
  EXPECT_NE(lines[1].find("type= P"), std::string::npos);
  EXPECT_TRUE(log.Contains("PSNR=Y:"));
}

TEST_F(RunTest, DamagedInputConvertsPastTheDamageOrFailsWithExitOnError) {
  // Damage from a third of the file on, over 40000 bytes, one byte every 97: 413 bytes changed.
  const std::string damaged = DamagedCopy(test::Fixture(Clip(4), "avi"), "damaged.avi", 1.0 / 3, 40000);
  Configure({{"", damaged}}, {{"vcodec=mpeg4<CRLF>acodec=mp2", Out("repaired.mkv")}});
  ASSERT_EQ(Run(), "");
  Job.ClearContext();
  const test::TMediaReadout media = test::ReadMedia(Out("repaired.mkv"));
  // More than 60 of the 100 pictures get through the damage.
  EXPECT_GT(media.First(AVMEDIA_TYPE_VIDEO)->Frames, 60);

  Job.InitContext();
  // xerror turns a decoding error into a failed run.
  Configure({{"", damaged}}, {{"vcodec=mpeg4<CRLF>acodec=mp2<CRLF>xerror", Out("strict.mkv")}});
  EXPECT_EQ(Run().rfind("Error while decoding stream #0.", 0), 0u);
}

TEST_F(RunTest, AFailedRunLeavesNoEmptyOutput) {
  Configure({{"", test::Fixture(Clip(1), "avi")}}, {{"vcodec=libx264<CRLF>s=99x99", Out("never.mp4")}});
  test::TLogCapture log;
  EXPECT_EQ(Run().rfind("Error while opening encoder for output stream #0.0 (Video)", 0), 0u);
  EXPECT_FALSE(log.Contains("Error while opening encoder"));  // only raised: the job's end logs it once
  Job.ClearContext();
  // No file stays at the output path after the failure.
  EXPECT_FALSE(FileExists(Out("never.mp4")));
}

TEST_F(RunTest, TwoPassEncodingWritesAndReadsItsLog) {
  for (const char* codec : {"mpeg4", "libx264"}) {
    SCOPED_TRACE(codec);
    const std::string prefix = Out(std::string("pass-") + codec);
    const std::string options = std::string("vcodec=") + codec + "<CRLF>b=1500000<CRLF>an<CRLF>passlogfile=" + prefix;
    Job.InitContext();
    // Pass 1 writes its statistics log, named passlogfile plus -0.log.
    Configure({{"", test::Fixture(Clip(2), "avi")}}, {{options + "<CRLF>pass=1", Out("pass1.mkv")}});
    ASSERT_EQ(Run(), "");
    Job.ClearContext();
    EXPECT_GT(FileSizeOf(prefix + "-0.log"), 0);
    Job.InitContext();
    Configure({{"", test::Fixture(Clip(2), "avi")}}, {{options + "<CRLF>pass=2", Out("pass2.mkv")}});
    ASSERT_EQ(Run(), "");
    Job.ClearContext();
    // Pass 2 reads that log and writes all 50 pictures of the two-second clip.
    EXPECT_EQ(test::ReadMedia(Out("pass2.mkv")).First(AVMEDIA_TYPE_VIDEO)->Frames, 50);
  }
  Job.InitContext();
  Configure({{"", test::Fixture(Clip(2), "avi")}},
            {{"vcodec=mpeg4<CRLF>pass=2<CRLF>passlogfile=" + Out("no-such-log"), Out("pass.mkv")}});
  // Pass 2 without its log fails, naming the file with -0.log added.
  EXPECT_EQ(Run(), "Cannot read file: Error reading log file \"" + Out("no-such-log") + "-0.log\" for pass-2 encoding");
}

}  // namespace
}  // namespace quib
