// SPDX-License-Identifier: GPL-2.0-or-later
#include <functional>

#include <gtest/gtest.h>

#include "app/core/FormatChoices.h"
#include "app/core/VideoFolders.h"
#include "tests/app/core/CoreTestSupport.h"

namespace quib {
namespace {

using test::ReadText;
using test::WriteText;

// Turns each getter's result into text so one table can hold ints, bools and strings; bools print
// as true or false, not as the file's 1 or 0.
std::string Text(int value) { return std::to_string(value); }
std::string Text(bool value) { return value ? "true" : "false"; }
std::string Text(const std::string& value) { return value; }

// A getter of the store and what it reads from empty files.
struct TDefault {
  const char* Name;
  std::function<std::string(const TSettingsStore&)> Read;
  const char* Expected;
};

// READ wraps a store getter, and CHOICE wraps a field read through ReadFormatChoices for one
// format code; each becomes a lambda that returns text.
#define READ(expression) [](const TSettingsStore& s) { return Text(s.expression); }
#define CHOICE(code, expression) [](const TSettingsStore& s) { return Text(ReadFormatChoices(s, code).expression); }

// Every getter must give the same default twice: first with the test files as TStoreFiles makes
// them, then again after both files hold only empty sections.
TEST(SettingsStore, EveryKeyReadsItsDefaultFromEmptyFiles) {
  // Both output folders default to this, so the expectation follows the machine's video folder.
  const std::string videoFolder = DefaultVideoFolder();
  // With nothing stored, a format's stored and shown values differ: zoom reads lbox but shows
  // full, video size reads null but shows 320x240, and video bit rate reads 512 but shows 800.
  const TDefault kDefaults[] = {
      {"OutPutDir", READ(OutputDir()), videoFolder.c_str()},
      {"SnapOutPutDir", READ(SnapOutputDir()), videoFolder.c_str()},
      {"volume", READ(Volume()), "0"},
      {"mute", READ(Mute()), "0"},
      {"priority", READ(Priority()), "1"},
      {"threads", READ(Threads()), "0"},
      {"snapFullSize", READ(SnapFullSize()), "true"},
      {"snapSmallSize", READ(SnapSmallSize()), "true"},
      {"snapBmp", READ(SnapBmp()), "true"},
      {"snapJpg", READ(SnapJpg()), "true"},
      {"jpgCmp", READ(JpgCompression()), "30"},
      {"FormatName", READ(FormatName()), "Apple iPod Video MPEG-4 Movie (*.mp4)"},
      {"FormatName (dialog)", READ(DialogFormatName()), "iPod Video MPEG-4"},
      {"FormatCode", READ(FormatCode()), "1"},
      {"lstformat", READ(GroupCollapsed(2)), "true"},
      {"iVolume", CHOICE(104, Indexes[clVolume]), "0"},
      {"paraVideoSize", CHOICE(104, Values[clVideoSize]), "null"},
      {"paraVideoEncoder", CHOICE(104, Values[clVideoEncoder]), ""},
      {"paraVideoBitRate", CHOICE(104, Values[clVideoBitRate]), "512"},
      {"paraFrameRate", CHOICE(104, Values[clFrameRate]), "29.97"},
      {"paraSampleRate", CHOICE(104, Values[clSampleRate]), "44100"},
      {"paraAudioEncoder (audio only)", CHOICE(200, Values[clAudioEncoder]), "libfaac"},
      {"paraChannel", CHOICE(104, Values[clChannel]), "2"},
      {"paraAudioBitRate", CHOICE(104, Values[clAudioBitRate]), "128"},
      {"paraVolume", CHOICE(104, Values[clVolume]), "256"},
      {"parazoom", CHOICE(104, Zoom), "lbox"},
      {"paraZoom (dialog)", CHOICE(104, ShownZoom), "full"},
      {"typed paraVideoSize", CHOICE(104, ShownValues[clVideoSize]), "320x240"},
      {"typed paraVideoBitRate", CHOICE(104, ShownValues[clVideoBitRate]), "800"},
      {"typed paraFrameRate", CHOICE(104, ShownValues[clFrameRate]), "25"},
      {"typed paraSampleRate", CHOICE(104, ShownValues[clSampleRate]), "44100"},
      {"typed paraAudioBitRate", CHOICE(104, ShownValues[clAudioBitRate]), "96"},
      {"FileExt", CHOICE(104, FileExt), "mp4"},
      {"Format", CHOICE(104, Keyword), "null"},
      {"VideoSize list", CHOICE(104, Lists[clVideoSize]), "null"},
      {"iSampleRate (format)", CHOICE(104, DefaultIndexes[clSampleRate]), "0"},
      {"paraVideoBitRate (format)", CHOICE(104, FallbackValues[clVideoBitRate]), "256"},
      {"paraSampleRate (format)", CHOICE(104, FallbackValues[clSampleRate]), "44100"},
      {"paraAudioBitRate (format)", CHOICE(104, FallbackValues[clAudioBitRate]), "128"},
      {"paraGop (format)", READ(X264Value(104, xsGop)), ""},
  };
  test::TStoreFiles f;
  for (const auto& row : kDefaults) EXPECT_EQ(row.Read(f.Store), row.Expected) << row.Name;
  WriteText(f.Store.SettingsFile().FileName(), "");
  WriteText(f.Store.FormatFile().FileName(), "[settings]\n[lstformat]\n[formatInfo104]\n");
  for (const auto& row : kDefaults) EXPECT_EQ(row.Read(f.Store), row.Expected) << row.Name << " (empty sections)";
}

// Setters write keys in the order first set, under sections in the order first used, with one
// blank line between sections; booleans are stored as 1 or 0.
TEST(SettingsStore, ValuesGoToTheirKeysAndComeBack) {
  test::TStoreFiles f;
  const TSettingsStore& s = f.Store;
  s.SetOutputDir("/srv/out");
  s.SetSnapOutputDir("/srv/snap");
  s.SetVolume(100);
  s.SetMute(true);
  s.SetPriority(3);
  s.SetSnapFullSize(false);
  s.SetSnapSmallSize(true);
  s.SetSnapBmp(false);
  s.SetSnapJpg(true);
  s.SetJpgCompression(75);
  s.SetJpgCompression(0);  // not stored
  s.SetFormatName("Xvid Video (*.avi)");
  s.SetFormatCode(107);
  s.SetGroupCollapsed(1, false);
  s.SetDescription(107, "Xvid Video (*.avi)");
  // An index of -1 is stored as it is.
  s.SetChoiceIndex(107, clVideoSize, -1);
  s.SetChoiceValue(107, clVideoSize, "as source");
  s.SetChoiceValue(107, clVideoEncoder, "libxvid");
  s.SetChoiceValue(107, clAudioEncoder, "libmp3lame");
  s.SetZoom(107, "pan");
  s.SetX264Value(103, xsCoder, "0");

  // The exact file text: jpgCmp keeps 75 after the 0, and format 103's x264 key lands in its own
  // formatInfo section.
  EXPECT_EQ(ReadText(s.SettingsFile().FileName()),
            "[settings]\nOutPutDir=/srv/out\nSnapOutPutDir=/srv/snap\nvolume=100\nmute=1\npriority=3\n"
            "snapFullSize=0\nsnapSmallSize=1\nsnapBmp=0\nsnapJpg=1\njpgCmp=75\n"
            "FormatName=Xvid Video (*.avi)\nFormatCode=107\n\n"
            "[lstformat]\n1=0\n\n"
            "[formatInfo107]\nDescription=Xvid Video (*.avi)\niVideoSize=-1\nparaVideoSize=as source\n"
            "paraVideoEncoder=libxvid\nparaAudioEncoder=libmp3lame\nparaZoom=pan\n\n"
            "[formatInfo103]\nparaCoder=0\n");
  EXPECT_EQ(s.OutputDir(), "/srv/out");
  EXPECT_EQ(s.SnapOutputDir(), "/srv/snap");
  EXPECT_EQ(s.Volume(), 100);
  EXPECT_EQ(s.Mute(), 1);
  EXPECT_EQ(s.Priority(), 3);
  EXPECT_FALSE(s.SnapFullSize());
  EXPECT_TRUE(s.SnapSmallSize());
  EXPECT_FALSE(s.SnapBmp());
  EXPECT_TRUE(s.SnapJpg());
  EXPECT_EQ(s.JpgCompression(), 75);
  EXPECT_EQ(s.FormatName(), "Xvid Video (*.avi)");
  // Once FormatName is set, the dialog name reads the same.
  EXPECT_EQ(s.DialogFormatName(), "Xvid Video (*.avi)");
  EXPECT_EQ(s.FormatCode(), 107);
  EXPECT_FALSE(s.GroupCollapsed(1));
  // Group 0 was never set, so it reads its collapsed default.
  EXPECT_TRUE(s.GroupCollapsed(0));
  // The stored -1 comes back rather than the passed 0.
  EXPECT_EQ(s.ChoiceIndex(107, clVideoSize, 0), -1);
  const TFormatChoices xvid = ReadFormatChoices(s, 107);
  EXPECT_EQ(xvid.Values[clVideoSize], "as source");
  EXPECT_EQ(xvid.ShownValues[clVideoSize], "as source");
  EXPECT_EQ(xvid.Values[clVideoEncoder], "libxvid");
  EXPECT_EQ(xvid.Values[clAudioEncoder], "libmp3lame");
  EXPECT_EQ(xvid.Zoom, "pan");
  EXPECT_EQ(xvid.ShownZoom, "pan");
  EXPECT_EQ(ReadFormatChoices(s, 106).Values[clVideoEncoder], "") << "another format's section";
}

// Section and key names match whatever their case, and a rewrite keeps the file's own spelling,
// order and lack of blank lines, changing only the value.
TEST(SettingsStore, KeysWrittenWithOtherCaseAreTheSameKeys) {
  test::TStoreFiles f;
  WriteText(f.Store.SettingsFile().FileName(),
            "[SETTINGS]\nsnapOutPutDir=/a\nPriority=2\nVOLUME=200\nMute=5\nsnapBmp=2\n"
            "[FormatInfo104]\nparazoom=center\nPARAVIDEOSIZE=640x480\n");
  const TSettingsStore& s = f.Store;
  EXPECT_EQ(s.SnapOutputDir(), "/a");
  EXPECT_EQ(s.Priority(), 2);
  EXPECT_EQ(s.Volume(), 64) << "outside 0..128";
  EXPECT_EQ(s.Mute(), 5) << "as stored: the window leaves its button alone";
  EXPECT_FALSE(s.SnapBmp()) << "only 1 switches on";
  EXPECT_EQ(ReadFormatChoices(s, 104).Zoom, "center");
  EXPECT_EQ(ReadFormatChoices(s, 104).ShownZoom, "center");
  EXPECT_EQ(ReadFormatChoices(s, 104).Values[clVideoSize], "640x480");
  s.SetZoom(104, "full");
  s.SetSnapOutputDir("/b");
  // Only the two values change; VOLUME=200 stays as stored even though it reads back as 64.
  EXPECT_EQ(ReadText(s.SettingsFile().FileName()),
            "[SETTINGS]\nsnapOutPutDir=/b\nPriority=2\nVOLUME=200\nMute=5\nsnapBmp=2\n"
            "[FormatInfo104]\nparazoom=full\nPARAVIDEOSIZE=640x480\n");

  // A number outside 0..128 reads 64, but text that is not a number reads 0.
  const struct {
    const char* Stored;
    int Volume;
  } kVolumes[] = {{"0", 0}, {"128", 128}, {"129", 64}, {"-1", 64}, {"loud", 0}};
  for (const auto& row : kVolumes) {
    WriteText(s.SettingsFile().FileName(), std::string("[settings]\nvolume=") + row.Stored + "\n");
    EXPECT_EQ(s.Volume(), row.Volume) << row.Stored;
  }
}

// Format definitions come only from the format file, so FileExt=wav in the settings file is
// ignored. The user's paraSampleRate of 8000 wins over the format file's 22050, which stays as the
// fallback.
TEST(SettingsStore, FormatDefinitionsComeFromTheFormatFile) {
  test::TStoreFiles f;
  WriteText(f.Store.FormatFile().FileName(),
            "[formatInfo200]\nFormat=mp3\nFileExt=mp3\nSampleRate=as source,8000,44100\niSampleRate=2\n"
            "paraSampleRate=22050\nparaAudioBitRate=96\nparaVideoBitRate=300\nparaGop=250\n");
  WriteText(f.Store.SettingsFile().FileName(), "[formatInfo200]\nparaSampleRate=8000\nFileExt=wav\n");
  const TSettingsStore& s = f.Store;
  const TFormatChoices mp3 = ReadFormatChoices(s, 200);
  EXPECT_EQ(mp3.Keyword, "mp3");
  EXPECT_EQ(mp3.FileExt, "mp3");
  EXPECT_EQ(mp3.Lists[clSampleRate], "as source,8000,44100");
  EXPECT_EQ(mp3.DefaultIndexes[clSampleRate], 2);
  EXPECT_EQ(mp3.FallbackValues[clSampleRate], "22050");
  EXPECT_EQ(mp3.FallbackValues[clAudioBitRate], "96");
  EXPECT_EQ(mp3.FallbackValues[clVideoBitRate], "300");
  EXPECT_EQ(s.X264Value(200, xsGop), "250");
  EXPECT_EQ(mp3.Values[clSampleRate], "8000") << "the user's value";
  // A format file whose section has a video encoder and nothing else gives an empty audio encoder.
  WriteText(f.Store.FormatFile().FileName(), "[formatInfo200]\nVideoEncoder=H264\n");
  EXPECT_EQ(ReadFormatChoices(s, 200).Values[clAudioEncoder], "") << "a video format has no sound by default";
}

}  // namespace
}  // namespace quib
