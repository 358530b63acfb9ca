// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "app/core/ConversionOptions.h"
#include "app/core/ZoomModes.h"
#include "tests/app/core/CoreTestSupport.h"

namespace quib {
namespace {

// The fields the builder set, as "name=value" words in a fixed order.
std::string Written(const TOutputOptions& o, const TInputOptions& in) {
  const TOutputOptions initial;
  std::string text;
  // Every word gets a leading space; the first one is dropped on return.
  const auto add = [&](const char* name, const std::string& value) { text += std::string(" ") + name + "=" + value; };
  // A number is printed only when it differs from its field's unset mark: 0 for the target and
  // norm, -1 for bit rates, channels, sample rate and volume; word prints only non-empty strings.
  const auto number = [&](const char* name, int value, int none) {
    if (value != none) add(name, std::to_string(value));
  };
  const auto word = [&](const char* name, const std::string& value) {
    if (!value.empty()) add(name, value);
  };
  number("Target", o.TargetType, 0);
  number("Norm", o.TargetNorm, 0);
  word("Format", o.ForceFormat);
  word("VCodec", o.VideoCodec);
  word("VPreset", o.VideoPreset);
  number("VBitrate", o.VideoBitrate, -1);
  word("Rate", o.FrameRate);
  word("Size", o.FrameSize);
  word("Aspect", o.AspectRatio);
  // Crop is printed as top,bottom,left,right once any side is set, so "Crop=0,0,0,0" means the
  // builder set all four sides to zero.
  if (o.CropTop != -1 || o.CropBottom != -1 || o.CropLeft != -1 || o.CropRight != -1)
    add("Crop", std::to_string(o.CropTop) + "," + std::to_string(o.CropBottom) + "," + std::to_string(o.CropLeft) +
                    "," + std::to_string(o.CropRight));
  word("Filters", o.VideoFilters);
  if (o.DisableVideo) add("NoVideo", "1");
  word("ACodec", o.AudioCodec);
  if (o.DisableAudio) add("NoAudio", "1");
  number("Channels", o.AudioChannels, -1);
  number("ARate", o.AudioSampleRate, -1);
  number("ABitrate", o.AudioBitrate, -1);
  number("Volume", o.AudioVolume, -1);
  if (o.DisableSubtitle) add("NoSubtitle", "1");
  word("Input", in.ExtraOptions);
  return text.empty() ? text : text.substr(1);
}

// One row of BuildsTheTaskRecordsOfAFormat: Format and Settings go under [formatInfo7] in their
// files, Zoom and the four crop sides go into the item, and Source is passed as the probed file.
struct TCase {
  const char* Name;
  const char* Format;    // the format file's section lines
  const char* Settings;  // the settings file's section lines; null: the format was never configured
  const char* Zoom;
  int Left, Top, Right, Bottom;
  TSourceFacts Source;
  bool Answer;           // to the frame-size question
  const char* Expected;
};

// kSoundOnly feeds the row that expects NoVideo=1; kPal is the 720x576 source of the crop and DVD
// rows.
const TSourceFacts kVga{1, 640, 480, 1000000, 44100, 128000};
const TSourceFacts k720p{1, 1280, 720, 2000000, 48000, 192000};
const TSourceFacts kWide{1, 640, 360, 800000, 44100, 128000};
const TSourceFacts kPal{1, 720, 576, 5000000, 48000, 192000};
const TSourceFacts kSoundOnly{0, 0, 0, 0, 44100, 128000};

// Bit rates in the settings are thousands: 768 becomes VBitrate=768000 and 128 becomes
// ABitrate=128000. paraVolume=256 prints no Volume word, while 128 in the audio-only row prints
// Volume=128.
const char kIpodSettings[] =
    "paraVideoEncoder=libx264\nparaVideoSize=320x240\nparaVideoBitRate=768\nparaFrameRate=29.97\n"
    "paraAudioEncoder=libfaac\nparaSampleRate=44100\nparaAudioBitRate=128\nparaChannel=2\nparaVolume=256\n";

// Letterbox scales 640x360 into 320x240 as 320x180 and pads (240-180)/2 = 30 rows on top. The
// cropped PAL row removes 8 pixels on each side (720-16 = 704 wide) in its own chain, pads 300
// wide to 320 with (320-300)/2 = 10 on the left, and leaves Size unset. Pan and scan crops 284
// from each side of the 1280 width.
const TCase kCases[] = {
    {"ipod device", "Format=ipod\n", kIpodSettings, "lbox", 0, 0, 0, 0, kVga, true,
     "Format=ipod VCodec=libx264 VPreset=libx264-ipod VBitrate=768000 Rate=29.97 Size=320x240 Aspect=320:240 "
     "Crop=0,0,0,0 Filters=pad=320:240:0:0 ACodec=libfaac Channels=2 ARate=44100 ABitrate=128000"},
    {"xvid as source", "Format=avi\n", "paraVideoEncoder=libxvid\nparaVideoSize=as source\nparaAudioEncoder=mp2\n",
     "full", 0, 0, 0, 0, k720p, true,
     "Format=avi VCodec=libxvid VBitrate=512000 Rate=29.97 Size=1280x720 Aspect=1280:720 Crop=0,0,0,0 ACodec=mp2 "
     "Channels=2 ARate=44100 ABitrate=128000"},
    {"letterbox bars above and below", "Format=mp4\n", "paraVideoEncoder=mpeg4\nparaVideoSize=320x240\n", "lbox", 0,
     0, 0, 0, kWide, true,
     "VCodec=mpeg4 VBitrate=512000 Rate=29.97 Size=320x180 Aspect=320:180 Crop=0,0,0,0 Filters=pad=320:240:0:30 "
     "NoAudio=1 Channels=2 ARate=44100 ABitrate=128000"},
    {"letterbox of a cropped picture crops in its own chain", "Format=mp4\n",
     "paraVideoEncoder=mpeg4\nparaVideoSize=320x240\nparaAudioEncoder=mp2\n", "lbox", 8, 0, 8, 0, kPal, true,
     "VCodec=mpeg4 VBitrate=512000 Rate=29.97 Aspect=300:240 Crop=0,0,0,0 "
     "Filters=crop=x=8:y=0:w=704:h=576,scale=300:240,pad=320:240:10:0 ACodec=mp2 Channels=2 ARate=44100 "
     "ABitrate=128000"},
    {"pan and scan to 4:3", "Format=mp4\n", "paraVideoEncoder=mpeg4\nparaVideoSize=320x240\nparaAudioEncoder=mp2\n",
     "pan", 0, 0, 0, 0, k720p, true,
     "VCodec=mpeg4 VBitrate=512000 Rate=29.97 Size=320x240 Aspect=320:240 Crop=0,0,284,284 ACodec=mp2 Channels=2 "
     "ARate=44100 ABitrate=128000"},
    {"centre pads before it scales", "Format=mp4\n",
     "paraVideoEncoder=mpeg4\nparaVideoSize=320x240\nparaAudioEncoder=mp2\n", "center", 0, 0, 0, 0, kWide, true,
     "VCodec=mpeg4 VBitrate=512000 Rate=29.97 Aspect=320:240 Crop=0,0,0,0 Filters=pad=640:480:0:60:black,scale=320:240 "
     "ACodec=mp2 Channels=2 ARate=44100 ABitrate=128000"},
    {"h263 snaps up", "Format=3gp\n", "paraVideoEncoder=h263\nparaVideoSize=320x240\nparaAudioEncoder=aac\n", "full", 0,
     0, 0, 0, kVga, true,
     "Format=3gp VCodec=h263 VBitrate=512000 Rate=29.97 Size=352x288 Aspect=352:288 Crop=0,0,0,0 ACodec=aac "
     "Channels=2 ARate=44100 ABitrate=128000"},
    {"h263 keeps its own sizes", "Format=3gp\n", "paraVideoEncoder=h263\nparaVideoSize=176x144\n", "full", 0, 0, 0, 0,
     kVga, true,
     "Format=3gp VCodec=h263 VBitrate=512000 Rate=29.97 Size=176x144 Aspect=176:144 Crop=0,0,0,0 NoAudio=1 "
     "Channels=2 ARate=44100 ABitrate=128000"},
    {"size without a height asks, yes", "Format=mp4\n", "paraVideoEncoder=mpeg4\nparaVideoSize=320x\n", "full", 0, 0,
     0, 0, kVga, true,
     "VCodec=mpeg4 VBitrate=512000 Rate=29.97 Size=320x240 Aspect=320:240 Crop=0,0,0,0 NoAudio=1 Channels=2 "
     "ARate=44100 ABitrate=128000"},
    {"size null asks, no keeps the source", "Format=mp4\n", "paraVideoEncoder=mpeg4\nparaVideoSize=null\n", "full", 0,
     0, 0, 0, kVga, false,
     "VCodec=mpeg4 VBitrate=512000 Rate=29.97 Size=640x480 Aspect=640:480 Crop=0,0,0,0 NoAudio=1 Channels=2 "
     "ARate=44100 ABitrate=128000"},
    {"non-numeric width takes the source width", "Format=mp4\n", "paraVideoEncoder=mpeg4\nparaVideoSize=abcx240\n",
     "full", 0, 0, 0, 0, kVga, true,
     "VCodec=mpeg4 VBitrate=512000 Rate=29.97 Size=640x240 Aspect=640:240 Crop=0,0,0,0 NoAudio=1 Channels=2 "
     "ARate=44100 ABitrate=128000"},
    {"keyword compared in lower case", "Format=PS3\n", "paraVideoEncoder=libx264\nparaVideoSize=as source\n", "full",
     0, 0, 0, 0, kVga, true,
     "VCodec=libx264 VPreset=libx264-ps3 VBitrate=512000 Rate=29.97 Size=640x480 Aspect=640:480 Crop=0,0,0,0 "
     "NoAudio=1 Channels=2 ARate=44100 ABitrate=128000"},
    {"matroska keeps the encoder's own defaults", "Format=matroska\n",
     "paraVideoEncoder=libx264\nparaVideoSize=as source\n", "full", 0, 0, 0, 0, kVga, true,
     "VCodec=libx264 VBitrate=512000 Rate=29.97 Size=640x480 Aspect=640:480 Crop=0,0,0,0 NoAudio=1 Channels=2 "
     "ARate=44100 ABitrate=128000"},
    {"audio only", "Format=mmf\n", "paraAudioEncoder=adpcm_yamaha\nparaVolume=128\n", "full", 0, 0, 0, 0, kVga, true,
     "Format=mmf NoVideo=1 ACodec=adpcm_yamaha Channels=2 ARate=44100 ABitrate=128000 Volume=128 NoSubtitle=1 "
     "Input=vn=1"},
    {"decimal audio bit rate; decimal video bit rate is resolved", "Format=mp4\nVideoBitRate=as source,256,2000\n",
     "paraVideoEncoder=mpeg4\nparaVideoSize=as source\nparaAudioBitRate=96.5\nparaVideoBitRate=96.5\n", "full", 0, 0,
     0, 0, kVga, true,
     "VCodec=mpeg4 VBitrate=1000000 Rate=29.97 Size=640x480 Aspect=640:480 Crop=0,0,0,0 NoAudio=1 Channels=2 "
     "ARate=44100 ABitrate=96500"},
    {"as source out of range takes the format's default", "Format=mp4\nSampleRate=as source,8000,22050,44100\n"
     "paraSampleRate=22050\n",
     "paraVideoEncoder=mpeg4\nparaVideoSize=as source\nparaSampleRate=as source\nparaAudioEncoder=mp2\n", "full", 0,
     0, 0, 0, k720p, true,
     "VCodec=mpeg4 VBitrate=512000 Rate=29.97 Size=1280x720 Aspect=1280:720 Crop=0,0,0,0 ACodec=mp2 Channels=2 "
     "ARate=22050 ABitrate=128000"},
    {"dvd target wide", "Format=pal-dvd\n",
     "paraVideoEncoder=mpeg2video\nparaVideoSize=720x576\nparaAudioEncoder=ac3\n", "full", 0, 0, 0, 0, kPal, true,
     "Target=3 Norm=1 VCodec=mpeg2video VBitrate=512000 Rate=29.97 Size=720x576 Aspect=720:576 Crop=0,0,0,0 "
     "ACodec=ac3 Channels=2 ARate=44100 ABitrate=128000"},
    {"a source without video converts its sound", "Format=avi\n", "paraVideoEncoder=mpeg4\nparaAudioEncoder=mp2\n",
     "lbox", 0, 0, 0, 0, kSoundOnly, true,
     "VCodec=mpeg4 NoVideo=1 ACodec=mp2 Channels=2 ARate=44100 ABitrate=128000"},
    {"a format never configured takes its default choices",
     "Format=ipod\nVideoSize=320x240,640x480\niVideoSize=1\nVideoEncoder=MPEG-4,H264\niVideoEncoder=1\n"
     "AudioEncoder=AAC\nChannel=stereo 2 channels\nVolume=100%,50%\niVolume=1\n",
     nullptr, "full", 0, 0, 0, 0, kVga, true,
     "Format=ipod VCodec=libx264 VPreset=libx264-ipod VBitrate=512000 Rate=29.97 Size=640x480 Aspect=640:480 "
     "Crop=0,0,0,0 ACodec=libfaac Channels=2 ARate=44100 ABitrate=128000 Volume=128"},
    {"keys absent from a stored section take the format's default choices",
     "Format=ipod\nVideoSize=320x240,640x480\niVideoSize=1\nVideoEncoder=MPEG-4,H264\niVideoEncoder=1\n"
     "AudioEncoder=AAC\nChannel=stereo 2 channels\nVolume=100%,50%\niVolume=1\n",
     "paraZoom=full\nparaVolume=256\n", "full", 0, 0, 0, 0, kVga, true,
     "Format=ipod VCodec=libx264 VPreset=libx264-ipod VBitrate=512000 Rate=29.97 Size=640x480 Aspect=640:480 "
     "Crop=0,0,0,0 ACodec=libfaac Channels=2 ARate=44100 ABitrate=128000"},
    {"letterbox of an odd source at its own size", "Format=mp4\n", "paraVideoEncoder=mpeg4\nparaVideoSize=as source\n",
     "lbox", 0, 0, 0, 0, {1, 853, 480, 1000000, 44100, 128000}, true,
     "VCodec=mpeg4 VBitrate=512000 Rate=29.97 Size=852x480 Aspect=852:480 Crop=0,0,0,0 Filters=pad=852:480:0:0 "
     "NoAudio=1 Channels=2 ARate=44100 ABitrate=128000"},
    {"letterbox of an odd size", "Format=mp4\n", "paraVideoEncoder=mpeg4\nparaVideoSize=321x241\n", "lbox", 0, 0, 0, 0,
     {1, 321, 241, 1000000, 44100, 128000}, true,
     "VCodec=mpeg4 VBitrate=512000 Rate=29.97 Size=320x240 Aspect=320:240 Crop=0,0,0,0 Filters=pad=320:240:0:0 "
     "NoAudio=1 Channels=2 ARate=44100 ABitrate=128000"},
    {"new encoders pass through", "Format=webm\n",
     "paraVideoEncoder=libvpx-vp9\nparaVideoSize=as source\nparaAudioEncoder=libopus\n", "full", 0, 0, 0, 0, kVga,
     true,
     "VCodec=libvpx-vp9 VPreset=libvpx-vp9-realtime VBitrate=512000 Rate=29.97 Size=640x480 Aspect=640:480 "
     "Crop=0,0,0,0 ACodec=libopus Channels=2 ARate=44100 ABitrate=128000"},
};

// Keys a stored section leaves out take the format file's choice by index: iVideoSize=1 picks
// 640x480, iVideoEncoder=1 picks H264 and so libx264, and iVolume=1 picks 50%, printed as
// Volume=128; a stored paraVolume=256 prints no Volume.
TEST(ConversionOptions, BuildsTheTaskRecordsOfAFormat) {
  // h263 turns 320x240 into 352x288 but keeps 176x144. "320x" and "null" ask the frame-size
  // question: yes takes 320x240 and no keeps the source's 640x480; a non-numeric width takes the
  // source width. Odd sizes lose a pixel: 853 becomes 852, and 321x241 becomes 320x240.
  for (const TCase& row : kCases) {
    SCOPED_TRACE(row.Name);
    const std::string folder = test::FreshFolder();
    test::WriteText(folder + "formats.ini", std::string("[formatInfo7]\n") + row.Format);
    test::WriteText(folder + "settings.ini",
                    row.Settings ? std::string("[formatInfo7]\n") + row.Settings : std::string("[settings]\n"));
    const TSettingsStore settings(folder + "settings.ini", folder + "formats.ini");
    TlvFilesRecord item;
    item.ZoomMode = row.Zoom;
    item.CropLeft = row.Left, item.CropTop = row.Top, item.CropRight = row.Right, item.CropBottom = row.Bottom;
    TOutputOptions output;
    // The output's crop sides stay unset at -1 unless the row crops.
    if (row.Left || row.Top || row.Right || row.Bottom)
      output.CropTop = row.Top, output.CropBottom = row.Bottom, output.CropLeft = row.Left, output.CropRight = row.Right;
    TInputOptions input;
    test::TFakePrompts prompts;
    prompts.Answer = row.Answer;
    // Reads section 7 of both files, matching the [formatInfo7] headers written above.
    BuildConversionOptions(ReadFormatChoices(settings, 7), item, row.Source, prompts, output, input);
    // Among the expected lines: audio only adds NoVideo, NoSubtitle and Input=vn=1; pal-dvd sets
    // Target=3 Norm=1 and prints no Format word; a source without video keeps VCodec but adds
    // NoVideo. For libx264 the preset follows the format name in lower case (ipod, ps3), matroska
    // gets none, and libvpx-vp9 gets libvpx-vp9-realtime.
    EXPECT_EQ(Written(output, input), row.Expected);
  }
}

// Values too large for an int are held at kMost. inf and nan fall back to 512000 and 128000 with
// no frame rate. "as source" outside the format's list 1,2,3 leaves the video bit rate unset at
// -1, while the audio one takes the format's 1e300, again held at kMost.
TEST(ConversionOptions, RatesBeyondRangeAreHeldOrRefused) {
  constexpr int kMost = 2147483647, kUnset = -1;
  const struct {
    const char* Settings;
    const char* Format;  // the format file's defaults
    int VideoBitrate;
    const char* FrameRate;
    int AudioBitrate;
  } kRates[] = {
      {"paraVideoBitRate=99999999999999999\nparaFrameRate=1e400\nparaAudioBitRate=1e300\n", "", kMost, "", kMost},
      {"paraFrameRate=inf\nparaAudioBitRate=nan\n", "", 512000, "", 128000},
      {"paraVideoBitRate=as source\nparaAudioBitRate=as source\n",
       "VideoBitRate=1,2,3\nparaVideoBitRate=-1e300\nparaAudioBitRate=1e300\n", kUnset, "29.97", kMost},
  };
  for (const auto& row : kRates) {
    SCOPED_TRACE(row.Settings);
    const std::string folder = test::FreshFolder();
    test::WriteText(folder + "formats.ini", std::string("[formatInfo7]\nFormat=mp4\n") + row.Format);
    test::WriteText(folder + "settings.ini",
                    std::string("[formatInfo7]\nparaVideoEncoder=mpeg4\nparaVideoSize=as source\n") + row.Settings);
    const TSettingsStore settings(folder + "settings.ini", folder + "formats.ini");
    test::TFakePrompts prompts;
    TOutputOptions output;
    TInputOptions input;
    BuildConversionOptions(ReadFormatChoices(settings, 7), TlvFilesRecord{}, kVga, prompts, output, input);
    EXPECT_EQ(output.VideoBitrate, row.VideoBitrate);
    EXPECT_EQ(output.FrameRate, row.FrameRate);
    EXPECT_EQ(output.AudioBitrate, row.AudioBitrate);
  }
  // A sample rate is read as an integer instead, so the format's 1e400, reached through "as
  // source", makes the build fail with the text below rather than being held at a limit.
  const std::string folder = test::FreshFolder();
  test::WriteText(folder + "formats.ini", "[formatInfo7]\nFormat=mp4\nparaSampleRate=1e400\n");
  test::WriteText(folder + "settings.ini", "[formatInfo7]\nparaSampleRate=as source\n");
  test::TFakePrompts prompts;
  TOutputOptions output;
  TInputOptions input;
  EXPECT_EQ(test::FailureOf([&] {
              const TSettingsStore settings(folder + "settings.ini", folder + "formats.ini");
              BuildConversionOptions(ReadFormatChoices(settings, 7), TlvFilesRecord{}, kVga, prompts, output, input);
            }),
            "'1e400' is not a valid integer value");
}

// Centre pads the source to the target's proportions in source pixels, then scales. 640x360 for
// 320x240 pads to 640x480 with (480-360)/2 = 60 rows on top; for 720x576 the height becomes
// 640*576/720 = 512 with (512-360)/2 = 76 on top; the taller target widens 640 to 852 with
// (852-640)/2 = 106 on the left.
TEST(ConversionOptions, CentreBarsAreCountedInSourcePixels) {
  const struct {
    int Width, Height, SourceWidth, SourceHeight;
    const char* Chain;
    const char* FrameSize;  // empty: left to the chain
  } kCentres[] = {
      {320, 240, 640, 360, "pad=640:480:0:60:black,scale=320:240", ""},    // wider, scaled down
      {720, 576, 640, 360, "pad=640:512:0:76:black,scale=720:576", ""},    // wider, scaled up
      {320, 180, 640, 480, "pad=852:480:106:0:black,scale=320:180", ""},   // taller
      {1280, 723, 640, 361, "pad=640:362:0:0:black,scale=1280:723", ""},   // never below an odd height
      {320, 240, 640, 480, "pad=640:480:0:0:black,scale=320:240", ""},     // same proportions
      {640, 480, 640, 480, "pad=640:480:0:0:black", "640x480"},            // same size
  };
  for (const auto& row : kCentres) {
    TOutputOptions output;
    const std::string chain = ApplyZoomMode(
        "center", {row.Width, row.Height, row.SourceWidth, row.SourceHeight, 0, 0, 0, 0}, output);
    // 1280x723 over 640x361 needs 361.5 rows, held at 362 with no offset. Only the same-size row
    // has no scale, and only there is FrameSize set.
    EXPECT_EQ(chain, row.Chain);
    EXPECT_EQ(output.FrameSize, row.FrameSize) << row.Chain;
    EXPECT_EQ(output.AspectRatio, std::to_string(row.Width) + ":" + std::to_string(row.Height)) << row.Chain;
  }
}

// "x240" has no width, so one warning offers the default 320x240.
TEST(ConversionOptions, AnUnusableFrameSizeAsksOnce) {
  const std::string folder = test::FreshFolder();
  test::WriteText(folder + "formats.ini", "[formatInfo7]\nFormat=mp4\n");
  test::WriteText(folder + "settings.ini", "[formatInfo7]\nparaVideoEncoder=mpeg4\nparaVideoSize=x240\n");
  const TSettingsStore settings(folder + "settings.ini", folder + "formats.ini");
  test::TFakePrompts prompts;
  TOutputOptions output;
  TInputOptions input;
  BuildConversionOptions(ReadFormatChoices(settings, 7), TlvFilesRecord{}, kVga, prompts, output, input);
  ASSERT_EQ(prompts.Shown.size(), 1u);
  EXPECT_EQ(prompts.Shown[0].Caption, "Warning");
  EXPECT_EQ(prompts.Shown[0].Text, "Error output Video Size.Use the default size 320x240?");
}

// 48000 lies above the list's last entry and 0 below its first, so both are out, while 100 falls
// between 32 and 128. A lone 44100, or a list opening with an empty entry, counts as out even for
// a listed value; entries that are not numbers raise EConvertError.
TEST(ConversionOptions, ChoiceRangeTest) {
  const struct {
    const char* List;
    double Value;
    bool InRange;
  } kRanges[] = {
      {"as source,8000,22050,44100", 48000, false}, {"as source,8000,22050,44100", 22050, true},
      {"as source,8000,22050,44100", 8000, true},   {"as source,8000", 8000, true},
      {"44100", 44100, false},                      {",8000,44100", 8000, false},
      {"32,64,128", 100, true},                     {"32,64,128", 0, false},
  };
  for (const auto& row : kRanges) EXPECT_EQ(InChoiceRange(row.List, row.Value), row.InRange) << row.List;
  EXPECT_THROW(InChoiceRange("low,high", 5), EConvertError);
}

}  // namespace
}  // namespace quib
