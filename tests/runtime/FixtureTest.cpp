// SPDX-License-Identifier: GPL-2.0-or-later
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/MediaFactory.h"
#include "tests/support/MediaReader.h"
#include "tests/support/MediaFactory.h"

namespace quib::test {
namespace {

// Each row encodes a two-second clip with its own container, codecs, size and sound. The libx264
// encoder's output reads back under the codec name h264, hence the mapping below. Fifty frames
// over 2.0 seconds means 25 frames per second.
TEST(Fixtures, ClipsReadBackWithTheirStreamsFramesAndDurations) {
  const struct {
    const char* Extension;
    const char* VideoCodec;
    const char* AudioCodec;
    int Width, Height, Rate, Channels;
  } kCases[] = {
      {"avi", "mpeg4", "pcm_s16le", 320, 240, 44100, 2},
      {"mp4", "libx264", "aac", 640, 480, 48000, 1},
      {"mkv", "mpeg4", "mp2", 176, 144, 22050, 2},
  };
  for (const auto& row : kCases) {
    TClipSpec spec;
    spec.VideoCodec = row.VideoCodec;
    spec.AudioCodec = row.AudioCodec;
    spec.Width = row.Width, spec.Height = row.Height, spec.SampleRate = row.Rate, spec.Channels = row.Channels;
    const TMediaReadout media = ReadMedia(Fixture(spec, row.Extension));
    SCOPED_TRACE(row.Extension);
    ASSERT_EQ(media.Streams.size(), 2u);
    const TStreamReadout* video = media.First(AVMEDIA_TYPE_VIDEO);
    const TStreamReadout* audio = media.First(AVMEDIA_TYPE_AUDIO);
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->Codec, std::string(row.VideoCodec) == "libx264" ? "h264" : row.VideoCodec);
    EXPECT_EQ(video->Width, row.Width);
    EXPECT_EQ(video->Height, row.Height);
    EXPECT_EQ(video->Frames, 50);
    EXPECT_NEAR(video->Duration, 2.0, 0.001);
    EXPECT_EQ(audio->Codec, row.AudioCodec);
    EXPECT_EQ(audio->SampleRate, row.Rate);
    EXPECT_EQ(audio->Channels, row.Channels);
    // Audio allows 0.06 s of slack, far more than video's 0.001.
    EXPECT_NEAR(audio->Duration, 2.0, 0.06);  // mp2 pads its last frame
  }
}

// An audio-only clip from the libmp3lame encoder reads back as codec "mp3" with one stream. The
// container tags survive the round trip.
TEST(Fixtures, AudioOnlyClipAndTags) {
  TClipSpec spec;
  spec.Video = false;
  spec.AudioCodec = "libmp3lame";
  spec.Tags = {{"title", "Tone"}, {"artist", "Quib"}};
  const TMediaReadout media = ReadMedia(Fixture(spec, "mp3"));
  ASSERT_EQ(media.Streams.size(), 1u);
  EXPECT_EQ(media.Streams[0].Codec, "mp3");
  EXPECT_EQ(media.Tags.at("title"), "Tone");
  EXPECT_EQ(media.Tags.at("artist"), "Quib");
}

TEST(Fixtures, DecodedPicturesShowTheMovingBox) {
  TClipSpec spec;
  spec.Audio = false;
  // A high bit rate keeps coding error small enough for the pixel checks below to hold within
  // their tolerances.
  spec.VideoBitRate = 4000000;
  const std::string clip = Fixture(spec, "avi");
  for (int frame : {0, 10, 40}) {
    const TRgbFrame picture = ReadVideoFrame(clip, frame);
    ASSERT_EQ(picture.Width, 320);
    // At 25 frames per second, frames 0, 10 and 40 fall at 0, 0.4 and 1.6 seconds.
    EXPECT_NEAR(picture.Time, frame / 25.0, 1e-6);
    // Samples the box's centre, whose left edge moves with the frame number. All three channels
    // there must be near white.
    const int boxX = BoxLeft(frame, 320) + kBoxSize / 2, boxY = BoxTop(240) + kBoxSize / 2;
    for (int channel = 0; channel < 3; ++channel) EXPECT_GT(picture.At(boxX, boxY)[channel], 235) << frame;
    // A point away from the box must match the generated pattern within 12 in red and green; blue
    // is not checked.
    const TRgb expected = TestPixel(250, 20, frame, 320, 240);
    EXPECT_NEAR(picture.At(250, 20)[0], expected.R, 12) << frame;
    EXPECT_NEAR(picture.At(250, 20)[1], expected.G, 12) << frame;
  }
}

}  // namespace
}  // namespace quib::test
