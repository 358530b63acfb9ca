// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/transcoder/BuiltinPresets.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/runtime/LibraryHandles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaFactory.h"
#include "tests/transcoder/JobDefaults.h"

namespace quib {
namespace {

// Each test starts from a freshly initialised job; tests that try several cases on one job call
// InitContext again before each later case.
class TargetsPresetsTest : public testing::Test {
protected:
  void SetUp() override { Job.InitContext(); }

  TCustomFFmpeg Job;
};

// The input clip is opened before the target is parsed, so the "vcd" target, which names no norm,
// has an input to decide the norm from; the log line and the 352x288 picture at 25 fps are the PAL
// outcome the test expects.
TEST_F(TargetsPresetsTest, VcdDetectsPalFromTheInput) {
  test::TLogCapture log;
  test::TClipSpec spec;
  spec.Seconds = 1;
  ASSERT_TRUE(Job.OpenInputFile(test::Fixture(spec, "avi")));
  Job.ParseOption("v", "2");
  Job.ParseOption("target", "vcd");
  EXPECT_TRUE(log.Contains("Assuming PAL for target."));
  EXPECT_EQ(Job.Settings.FrameWidth, 352);
  EXPECT_EQ(Job.Settings.FrameHeight, 288);
  EXPECT_EQ(Job.Settings.FrameRate.num, 25);
  // VideoDefault reads a default that the target stored for the video encoder: a GOP of 15 and
  // 1150000 bit/s here.
  EXPECT_EQ(test::VideoDefault(Job, "g"), 15);
  EXPECT_EQ(test::VideoDefault(Job, "b"), 1150000);
  EXPECT_EQ(Job.Settings.Pending[skVideo].CodecName, "mpeg1video");
  EXPECT_EQ(Job.Settings.Pending[skAudio].CodecName, "mp2");
  EXPECT_EQ(Job.Settings.FormatName, "vcd");
  // EXPECT_FLOAT_EQ allows a few units of rounding, since 0.44 has no exact binary float.
  EXPECT_FLOAT_EQ(Job.Settings.MuxPreload, 0.44f);
}

// Three cases run on one job: a target that names its norm must not guess one, even with no input
// open; a DVD target assumes 16:9 only when no aspect was given; and the DV targets choose the
// pixel format by variant.
TEST_F(TargetsPresetsTest, ExplicitNormsSkipDetectionAndAspectIsAssumedOnlyWhenUnset) {
  test::TLogCapture log(llDebug);
  Job.ParseOption("v", "2");
  Job.ParseOption("target", "pal-dvd");
  // The log is captured at debug level, and "for target." matches any assumption line of that
  // kind, so this asserts that no norm was guessed at all.
  EXPECT_FALSE(log.Contains("for target."));
  EXPECT_TRUE(log.Contains("Assuming 16:9 for aspect ratio"));
  EXPECT_FLOAT_EQ(Job.Settings.FrameAspectRatio, 16.0f / 9.0f);
  EXPECT_EQ(Job.Settings.FrameWidth, 720);
  EXPECT_EQ(Job.Settings.AudioSampleRate, 48000);
  EXPECT_EQ(Job.Settings.Pending[skAudio].CodecName, "ac3");

  // Resetting the job leaves the aspect unset again, and clearing the log keeps the earlier
  // "Assuming 16:9" line from satisfying the next check.
  Job.InitContext();
  log.Clear();
  // Because the aspect is given before the target, the preset must keep 4:3 and log no assumption.
  Job.ParseOption("aspect", "4:3");
  Job.ParseOption("target", "film-dvd");
  EXPECT_FALSE(log.Contains("aspect ratio"));
  EXPECT_FLOAT_EQ(Job.Settings.FrameAspectRatio, 4.0f / 3.0f);
  EXPECT_EQ(Job.Settings.FrameHeight, 480);

  Job.InitContext();
  // The second target is applied on top of the first without a reset, so its pixel format must
  // replace the first one: 4:2:2 for dv50 and 4:1:1 for plain dv.
  Job.ParseOption("target", "ntsc-dv50");
  EXPECT_EQ(Job.Settings.FramePixFmt, AV_PIX_FMT_YUV422P);
  Job.ParseOption("target", "ntsc-dv");
  EXPECT_EQ(Job.Settings.FramePixFmt, AV_PIX_FMT_YUV411P);
}

// A preset is found in three ways: a short name combined with the chosen video codec, a full name
// written in another case with no codec set, and a file path.
TEST_F(TargetsPresetsTest, PresetsAreFoundByNameCodecPrefixOrFile) {
  Job.ParseOption("vcodec", "libx264");
  Job.ParseOption("vpre", "hq");
  EXPECT_EQ(test::VideoDefault(Job, "subq"), 8);
  EXPECT_EQ(test::VideoDefault(Job, "refs"), 4);
  // me_method ends up among the encoder's private options, as a string, and not among the generic
  // defaults.
  EXPECT_EQ(test::PrivateVideoOption(Job, "me_method"), "umh");

  Job.InitContext();
  Job.ParseOption("vpre", "LIBX264-MAIN");
  EXPECT_EQ(test::PrivateVideoOption(Job, "8x8dct"), "0");

  const std::string file = test::TempDir() + "copy.ffpreset";
  // The file holds blank lines, spaces around "g = 12", a CRLF ending and an upper-case key, so
  // loading it only succeeds if lines are trimmed, empty ones are skipped and keys match in any
  // case; VCODEC=copy turns on stream copy for video.
  std::ofstream(file) << "\n  g = 12  \r\nVCODEC=copy\n\n";
  Job.ParseOption("fpre", file);
  EXPECT_EQ(Job.Settings.Pending[skVideo].StreamCopy, 1);
}

// The settings x264 writes into its stream: "key=value" after "options: ".
std::map<std::string, std::string> X264Settings(const std::string& bytes) {
  // An empty map means the marker was not found, which the caller treats as a failure.
  std::map<std::string, std::string> settings;
  const auto at = bytes.find("options: ");
  if (at == std::string::npos) return settings;
  // Adding 9 skips "options: ", and the text ends at the next NUL after the marker; if there is no
  // NUL, the length wraps to a huge value and substr stops at the end of the bytes. For example,
  // "options: cabac=1 ref=3\0" gives {cabac: 1, ref: 3}.
  std::istringstream words(bytes.substr(at + 9, bytes.find('\0', at) - at - 9));
  for (std::string word; words >> word;) {
    const auto equals = word.find('=');
    // Words without '=' are ignored, and a key that appears twice keeps its last value.
    if (equals != std::string::npos) settings[word.substr(0, equals)] = word.substr(equals + 1);
  }
  return settings;
}

// Opens the configured encoder of a stream and encodes a few grey frames.
std::string EncodeGreyFrames(TOutputStreamSettings& stream) {
  // A copy is passed because avcodec_open2 replaces the dictionary it is given with the options it
  // did not use, which keeps the stream's own set unchanged.
  TDictionaryPtr options = CopyDictionary(stream.CodecOptions.get());
  const int opened = ff::avcodec_open2(stream.Encoder.get(), stream.Codec, InOut(options));
  // An empty result makes X264Settings empty, so the caller's ASSERT_FALSE reports the failure.
  if (opened < 0) return "";
  // The options text may come in the extradata or in the packets, so both are gathered into one
  // string for X264Settings to search.
  std::string bytes(reinterpret_cast<const char*>(stream.Encoder->extradata), stream.Encoder->extradata_size);
  TFramePtr frame(ff::av_frame_alloc());
  frame->format = stream.Encoder->pix_fmt;
  frame->width = stream.Encoder->width;
  frame->height = stream.Encoder->height;
  ff::av_frame_get_buffer(frame.get(), 0);
  for (int plane = 0; plane < 3; ++plane)  // 4:2:0: chroma planes have half the rows
    std::memset(frame->data[plane], 128, static_cast<std::size_t>(frame->linesize[plane]) * (plane ? frame->height / 2 : frame->height));
  TPacketPtr packet(ff::av_packet_alloc());
  // Passes 0 to 2 send frames with pts 0, 1 and 2; pass 3 sends null to flush the encoder, so
  // packets it held back are also collected.
  for (int i = 0; i <= 3; ++i) {
    frame->pts = i;
    ff::avcodec_send_frame(stream.Encoder.get(), i < 3 ? frame.get() : nullptr);
    while (ff::avcodec_receive_packet(stream.Encoder.get(), packet.get()) >= 0) {
      bytes.append(reinterpret_cast<const char*>(packet->data), packet->size);
      ff::av_packet_unref(packet.get());
    }
  }
  return bytes;
}

// For each builtin libx264 preset, the test applies it to a small clip, encodes a few frames and
// checks that the settings x264 writes into its stream match the preset's lines.
TEST_F(TargetsPresetsTest, EveryBuiltinPresetRunsLibx264WithItsSettings) {
  test::TClipSpec spec;
  // A 0.2 s, 64x64 clip with no audio keeps each encode small, and the test only needs the first
  // output stream.
  spec.Seconds = 0.2;
  spec.Width = 64;
  spec.Height = 64;
  spec.Audio = false;
  const std::string input = test::Fixture(spec, "avi");
  for (int i = 0; i < BuiltinPresetCount(); ++i) {
    const std::string name = BuiltinPresetName(i);
    // rfind at position 0 is a prefix test, so only names that start with "libx264-" are encoded.
    if (name.rfind("libx264-", 0) != 0) continue;  // the other encoders' speed presets
    SCOPED_TRACE(name);
    Job.InitContext();
    ASSERT_TRUE(Job.OpenInputFile(input));
    Job.ParseOption("vcodec", "libx264");
    ASSERT_NO_THROW(Job.ApplyPreset("vpre", name));
    ASSERT_EQ(Job.CreateOutputFile(test::TempDir() + name + ".h264", false), 1) << Job.LastErrorMessage;
    const std::map<std::string, std::string> x264 = X264Settings(EncodeGreyFrames(*Job.OutputFiles[0]->Streams[0]));
    ASSERT_FALSE(x264.empty());

    std::map<std::string, std::string> preset;
    std::istringstream lines(*BuiltinPreset(name));
    // Each line is split at its first '='. For a line without '=', find returns npos, so the key
    // is the whole line, and npos + 1 wraps to 0, so the value is the whole line too.
    for (std::string line; std::getline(lines, line);) preset[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    // Only keys the preset sets are compared; if x264 did not report the mapped key, at() throws,
    // and gtest counts that as a failure.
    const auto expect = [&](const char* key, const char* x264Key) {
      if (!preset.count(key)) return;
      EXPECT_EQ(x264.at(x264Key), preset[key]) << key;
    };
    expect("bf", "bframes");
    expect("refs", "ref");
    expect("subq", "subme");
    expect("coder", "cabac");
    expect("me_method", "me");
    // trellis is compared only for presets with coder=1.
    if (preset["coder"] == "1") expect("trellis", "trellis");
    // Any preset that sets cqp must make x264 report qp=0, whatever value cqp has in the preset.
    if (preset.count("cqp")) {
      EXPECT_EQ(x264.at("qp"), "0");
    }
  }
}

}  // namespace
}  // namespace quib
