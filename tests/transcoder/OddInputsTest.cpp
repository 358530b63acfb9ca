// SPDX-License-Identifier: GPL-2.0-or-later
// Inputs whose time stamps, frame sizes or streams are odd, and options that
// do not fit the stream: the run still writes a whole, playable output.

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/LibraryHandles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaReader.h"
#include "tests/support/PacketRemux.h"
#include "tests/transcoder/RunFixture.h"

namespace quib {
namespace {

// A sound-only clip with the given codec and sample rate.
test::TClipSpec AudioClip(double seconds, const std::string& codec, int sampleRate) {
  test::TClipSpec spec;
  spec.Seconds = seconds;
  spec.Video = false;
  spec.AudioCodec = codec;
  spec.SampleRate = sampleRate;
  return spec;
}

// Every packet starts 300 samples before the previous one ended.
std::string OverlappingAudio() {
  const std::string name = test::TempDir() + "overlapping.nut";
  test::RemuxPackets(test::Fixture(AudioClip(4, "mp2", 44100), "nut"), name,
                     [](AVPacket& packet, const AVStream& stream, int index) {
                       // The shift grows with the packet index: packet 0 stays, packet 3 moves
                       // back 900 samples, about 20.4 ms at 44100 Hz, rescaled to the stream's
                       // time base.
                       const std::int64_t back = ff::av_rescale_q(300 * index, AVRational{1, 44100}, stream.time_base);
                       packet.pts -= back;
                       packet.dts -= back;
                     });
  return name;
}

// Replaces the packet's data by a damaged copy (the demuxer's may be shared).
void Damage(AVPacket& packet) {
  TPacketPtr copy(ff::av_packet_alloc());
  ASSERT_GE(ff::av_new_packet(copy.get(), packet.size), 0);
  // XORs 0x5A into bytes 0, 3, 6 and so on; timing, stream index and flags are copied unchanged.
  for (int at = 0; at < packet.size; ++at) copy->data[at] = packet.data[at] ^ (at % 3 == 0 ? 0x5A : 0);
  copy->pts = packet.pts;
  copy->dts = packet.dts;
  copy->duration = packet.duration;
  copy->stream_index = packet.stream_index;
  copy->flags = packet.flags;
  ff::av_packet_unref(&packet);
  // The original is unreferenced first, then the copy's data moves into it; the emptied copy is
  // freed by TPacketPtr.
  ff::av_packet_move_ref(&packet, copy.get());
}

// Every fifth packet has damaged data the decoder refuses or misreads.
std::string DamagedAudio() {
  const std::string name = test::TempDir() + "damaged-audio.nut";
  test::RemuxPackets(test::Fixture(AudioClip(4, "mp2", 44100), "nut"), name,
                     [](AVPacket& packet, const AVStream&, int index) {
                       // Damages packets 2, 7, 12 and so on, one in five.
                       if (index % 5 == 2) Damage(packet);
                     });
  return name;
}

// Ogg Vorbis at 48 kHz whose tone switches on and off: the encoder mixes
// short and long blocks.
std::string MixedBlockVorbis() {
  test::TClipSpec spec = AudioClip(4, "libvorbis", 48000);
  spec.ToneBurst = 0.05;
  return test::Fixture(spec, "ogg");
}

// Every source is re-encoded to Vorbis in Ogg and must have no backward time step. Damaged input
// may lose its bad packets, so its lower duration bound is 2.8 s. Options start with <CRLF> so
// they append to acodec.
TEST_F(RunTest, AudioWhoseTimeStampsOverlapOrStepBackConvertsWhole) {
  const struct {
    const char* Name;
    std::string (*Source)();
    const char* Options;
    double MinSeconds, MaxSeconds;
  } kCases[] = {
      {"overlapping", OverlappingAudio, "", 3.95, 4.1},  // every sample is kept
      {"damaged", DamagedAudio, "", 2.8, 4.1},
      {"damaged-resampled", DamagedAudio, "<CRLF>ar=48000", 2.8, 4.1},
      {"mixed-blocks", MixedBlockVorbis, "", 3.95, 4.05},
      {"mixed-blocks-resampled", MixedBlockVorbis, "<CRLF>ar=44100", 3.95, 4.05},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Name);
    const std::string output = Out(std::string(row.Name) + ".ogg");
    Job.InitContext();
    Configure({{"", row.Source()}}, {{std::string("acodec=libvorbis") + row.Options, output}});
    ASSERT_EQ(Run(), "");
    Job.ClearContext();
    const test::TMediaReadout media = test::ReadMedia(output);
    const test::TStreamReadout* audio = media.First(AVMEDIA_TYPE_AUDIO);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->BackwardSteps, 0);
    EXPECT_GE(audio->Duration, row.MinSeconds);
    EXPECT_LE(audio->Duration, row.MaxSeconds);
  }
}

// 2 s of 2 Mbit/s MPEG-2 video with no sound.
test::TClipSpec TransportClip(int width, int height) {
  test::TClipSpec spec;
  spec.Seconds = 2;
  spec.Width = width;
  spec.Height = height;
  spec.VideoCodec = "mpeg2video";
  spec.VideoBitRate = 2000000;
  spec.Audio = false;
  return spec;
}

// An MPEG-TS whose pictures switch from 320x240 to 160x120 after 2 s.
std::string SizeSwitchingStream() {
  const std::string name = test::TempDir() + "size-switch.ts";
  std::ofstream out(name, std::ios::binary);
  // The two transport streams are joined byte for byte into one file.
  for (const auto& part : {test::Fixture(TransportClip(320, 240), "ts"), test::Fixture(TransportClip(160, 120), "ts")})
    out << std::ifstream(part, std::ios::binary).rdbuf();
  return name;
}

TEST_F(RunTest, AFrameSizeChangeRebuildsTheFilters) {
  const std::string output = Out("size-switch.avi");
  // The pad filter adds 16 rows with the picture 8 rows down, so 320x240 frames become 320x256;
  // the 160x120 part must be scaled to that same size.
  Configure({{"", SizeSwitchingStream()}}, {{"vcodec=mpeg4<CRLF>qscale=2<CRLF>vfilters=pad=iw:ih+16:0:8", output}});
  test::TLogCapture log;
  ASSERT_EQ(Run(), "");
  Job.ClearContext();
  EXPECT_TRUE(log.Contains("frame size changed to 160x120"));
  const test::TMediaReadout media = test::ReadMedia(output);
  const test::TStreamReadout* video = media.First(AVMEDIA_TYPE_VIDEO);
  ASSERT_NE(video, nullptr);
  // About 100 frames: 4 s at 25 frames per second.
  EXPECT_NEAR(video->Frames, 100, 2);
  // A picture of the small part, scaled to the first part's size and padded:
  // the box of its frame 25 sits where twice its place plus the pad puts it.
  test::TRgbFrame picture;
  test::ForEachVideoFrame(output, [&](int, const test::TRgbFrame& frame) {
    picture = frame;
    // The callback keeps each frame and returns false on the first one at or after 3 s, so that
    // frame is the one checked.
    return frame.Time < 3.0;
  });
  ASSERT_EQ(picture.Width, 320);
  ASSERT_EQ(picture.Height, 256);
  // The frame's index within the second part; at 3.0 s this is 25.
  const int frame = static_cast<int>(std::lround((picture.Time - 2.0) * 25));
  // The small part is doubled in size, so its box is twice as wide; twice the left edge plus
  // kBoxSize lands at the middle of the doubled box, and y adds the 8-row pad.
  const int x = 2 * test::BoxLeft(frame, 160) + test::kBoxSize;
  const int y = 8 + 2 * test::BoxTop(120) + test::kBoxSize;
  for (int channel = 0; channel < 3; ++channel) EXPECT_GT(picture.At(x, y)[channel], 200) << channel;
}

TEST_F(RunTest, AJoinedJobMayStartWithAnAudioOnlyInput) {
  const std::string output = Out("joined-audio-first.mkv");
  Configure({{"", test::Fixture(AudioClip(2, "pcm_s16le", 44100), "wav")}, {"", test::Fixture(Clip(2), "avi")}},
            {{"acodec=libmp3lame", output, true}});
  ASSERT_EQ(Run(), "");
  Job.ClearContext();
  const test::TMediaReadout media = test::ReadMedia(output);
  EXPECT_EQ(media.Count(AVMEDIA_TYPE_VIDEO), 0);
  ASSERT_EQ(media.Count(AVMEDIA_TYPE_AUDIO), 1);
  EXPECT_NEAR(media.First(AVMEDIA_TYPE_AUDIO)->Duration, 4.0, 0.1);
}

TEST_F(RunTest, OutputStartTimeLeavesEarlierSubtitlesOut) {
  test::TClipSpec spec = Clip(3);
  spec.Subtitles = true;  // cues at 0, 1 and 2 s
  const std::string output = Out("subtitles-from-1.5.mkv");
  Configure({{"", test::Fixture(spec, "mkv")}}, {{"vcodec=mpeg4<CRLF>acodec=mp2<CRLF>scodec=ass<CRLF>ss=1.5", output}});
  ASSERT_EQ(Run(), "");
  Job.ClearContext();
  const test::TMediaReadout media = test::ReadMedia(output);
  const test::TStreamReadout* subtitles = media.First(AVMEDIA_TYPE_SUBTITLE);
  ASSERT_NE(subtitles, nullptr);
  // Starting at 1.5 s keeps only the cue at 2 s.
  EXPECT_EQ(subtitles->Packets, 1);
}

TEST_F(RunTest, CopiedTransportStreamVideoKeepsItsFrameRateInAvi) {
  const std::string output = Out("copied-mpeg2.avi");
  Configure({{"", test::Fixture(TransportClip(320, 240), "ts")}}, {{"vcodec=copy", output}});
  ASSERT_EQ(Run(), "");
  Job.ClearContext();
  AVFormatContext* raw = nullptr;
  ASSERT_GE(ff::avformat_open_input(&raw, output.c_str(), nullptr, nullptr), 0);
  // TInputPtr owns the opened context from here on.
  TInputPtr input(raw);
  ASSERT_EQ(input->nb_streams, 1u);
  const AVStream& stream = *input->streams[0];
  // Copied MPEG-2 from a transport stream keeps a 1/25 time base and 50 frames for 2 s in AVI.
  EXPECT_EQ(stream.time_base.num, 1);
  EXPECT_EQ(stream.time_base.den, 25);
  EXPECT_EQ(stream.nb_frames, 50);
}

TEST_F(RunTest, ABitstreamFilterThatDoesNotFitLeavesThePacketsAlone) {
  // The filter expects H.264 but gets MPEG-4. Without xerror the failure is logged and the packets
  // pass unchanged, all 25 frames of them; with xerror the run fails with this text as its prefix.
  const std::string said = "h264_mp4toannexb failed for stream 0, codec mpeg4";
  const struct {
    const char* Options;
    bool Fails;
  } kCases[] = {{"", false}, {"<CRLF>xerror", true}};
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.Options);
    const std::string output = Out(std::string("unfit-bsf") + (row.Fails ? "-strict" : "") + ".avi");
    Job.InitContext();
    Configure({{"", test::Fixture(Clip(1), "avi")}},
              {{std::string("vcodec=mpeg4<CRLF>an<CRLF>vbsf=h264_mp4toannexb") + row.Options, output}});
    test::TLogCapture log;
    const std::string error = Run();
    Job.ClearContext();
    if (row.Fails) {
      EXPECT_EQ(error.rfind(said, 0), 0u) << error;
      // A failed run has no output to read, so the readout checks are skipped.
      continue;
    }
    ASSERT_EQ(error, "");
    EXPECT_TRUE(log.Contains(said));
    EXPECT_EQ(test::ReadMedia(output).First(AVMEDIA_TYPE_VIDEO)->Frames, 25);
  }
}

}  // namespace
}  // namespace quib
