// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/core/FormatChoices.h"
#include "tests/app/core/CoreTestSupport.h"

namespace quib {
namespace {

using test::ReadText;
using test::WriteText;

// The keys and values a section must hold; "-" for a key that is absent.
using TKeys = std::vector<std::pair<const char*, const char*>>;

// The format file gives format 103 encoder, rate and channel lists plus H264 para settings, and
// gives 104 a non-numeric paraGop. The shown choices then cover every list; an index of -1 pairs
// with text that still gets written.
struct TWriteFixture : test::TStoreFiles {
  TFormatChoices Choices;

  TWriteFixture() {
    WriteText(Folder + kFormatFileName,
              "[formatInfo103]\nVideoEncoder=H264,XviD\nAudioEncoder=MP3,GSM\nSampleRate=as source,8000,44100\n"
              "Channel=stereo 2 channels,mono 1 channel\n"
              "paraBitExact=TRUE\nparaMaxBitrate=0\nparaGop=250\nparaCoder=0\n"
              "[formatInfo104]\nparaGop=many\n");
    Show(clVideoSize, -1, "640x480");
    Show(clVideoEncoder, 0, "XviD");
    Show(clVideoBitRate, 2, "512");
    Show(clFrameRate, 0, "as source");
    Show(clSampleRate, 3, "44100");
    Show(clAudioEncoder, 0, "MP3");
    Show(clChannel, 1, "mono 1 channel");
    Show(clAudioBitRate, -1, "100");
    Show(clVolume, 5, "150%");
    Choices.ShownZoom = "pan";
  }
  // Sets a list's index and its shown text together, the way the settings dialog leaves them.
  void Show(TChoiceList list, int index, const std::string& text) {
    Choices.Indexes[list] = index;
    Choices.ShownValues[list] = text;
  }
  // The code must be set before writing, because WriteFormatChoices takes the section from
  // Choices.Code.
  void Write(int code, const std::string& name) {
    Choices.Code = code;
    WriteFormatChoices(Store, Choices, name);
  }
  // Reads each key from the code's section of the settings file, with "-" returned when the key is
  // absent.
  void ExpectKeys(int code, const TKeys& keys) const {
    for (const auto& [key, value] : keys)
      EXPECT_EQ(Store.SettingsFile().ReadString(FormatSection(code), key, "-"), value) << key;
  }
};

// Shown texts are translated into stored values: XviD becomes libxvid, MP3 becomes libmp3lame,
// "mono 1 channel" becomes 1, and the 150% volume becomes 384. No H264 settings are copied,
// because the encoder is not H264. The store also takes 107 and the name as its current format.
TEST(FormatChoicesWrite, OkStoresIndexesTextsAndTranslatedValues) {
  TWriteFixture f;
  f.Write(107, "Xvid Video (*.avi)");
  f.ExpectKeys(107, {
                        {"Description", "Xvid Video (*.avi)"}, {"iVideoSize", "-1"},
                        {"paraVideoSize", "640x480"},          {"iVolume", "5"},
                        {"paraVolume", "384"},                 {"paraZoom", "pan"},
                        {"paraVideoEncoder", "libxvid"},       {"paraAudioEncoder", "libmp3lame"},
                        {"paraChannel", "1"},                  {"paraAudioBitRate", "100"},
                        {"paraFrameRate", "as source"},        {"paraBitExact", "-"},
                    });
  EXPECT_EQ(f.Store.FormatCode(), 107);
  EXPECT_EQ(f.Store.FormatName(), "Xvid Video (*.avi)");
}

// Volume 110%, encoder Cinepak and zoom "center" have no stored form, so their para keys are left
// out rather than written empty.
TEST(FormatChoicesWrite, EntriesWithoutStoredFormsWriteNothing) {
  TWriteFixture f;
  f.Show(clVolume, 3, "110%");
  f.Show(clVideoEncoder, 0, "Cinepak");
  f.Choices.ShownZoom = "center";
  f.Write(104, "AVI Video (*.avi)");
  f.ExpectKeys(104, {{"paraVolume", "-"}, {"paraVideoEncoder", "-"}, {"paraZoom", "-"}});
}

// Choosing GSM writes 8000 and 1 whatever rate was shown. Choosing H264 copies the format's para
// settings from formatInfo103, except paraMaxBitrate, whose 0 is not written.
TEST(FormatChoicesWrite, GsmSetsItsRateAndChannelAndH264CopiesTheFormatsSettings) {
  TWriteFixture f;
  f.Show(clAudioEncoder, 1, "GSM");
  f.Show(clVideoEncoder, 0, "H264");
  f.Write(103, "H.264/MPEG-4 AVC Video (*.mp4)");
  f.ExpectKeys(103, {
                        {"paraAudioEncoder", "libgsm"}, {"paraSampleRate", "8000"}, {"paraChannel", "1"},
                        {"paraVideoEncoder", "libx264"}, {"paraBitExact", "TRUE"}, {"paraMaxBitrate", "-"},
                        {"paraGop", "250"},             {"paraCoder", "0"},
                    });
}

// Lowercase "h264" still becomes libx264. The encoder key is written before the non-numeric
// paraGop of 104 throws, and the sample rate after it, so a failed write leaves a partly written
// section.
TEST(FormatChoicesWrite, ANonNumericH264SettingStopsTheWrite) {
  TWriteFixture f;
  f.Show(clVideoEncoder, 0, "h264");
  EXPECT_THROW(f.Write(104, "AVI Video (*.avi)"), std::invalid_argument);
  f.ExpectKeys(104, {{"paraVideoEncoder", "libx264"}, {"paraSampleRate", "-"}});
}

// A write, a read and a second write of what was read must give the same file bytes. The read
// shows "GSM" again even though the sample rate was forced.
TEST(FormatChoicesWrite, WritingWhatWasReadLeavesTheFileAsItWas) {
  TWriteFixture f;
  f.Show(clVideoEncoder, 0, "H264");
  f.Show(clSampleRate, 2, "44100");
  f.Show(clAudioEncoder, 1, "GSM");
  f.Write(103, "H.264/MPEG-4 AVC Video (*.mp4)");
  const std::string written = ReadText(f.Store.SettingsFile().FileName());
  const TFormatChoices read = ReadFormatChoices(f.Store, 103);
  EXPECT_EQ(read.ShownValues[clAudioEncoder], "GSM");
  EXPECT_EQ(read.ShownValues[clVideoSize], "640x480");
  WriteFormatChoices(f.Store, read, "H.264/MPEG-4 AVC Video (*.mp4)");
  EXPECT_EQ(ReadText(f.Store.SettingsFile().FileName()), written);
}

// The video bit rate was never stored, so its index comes from the format file's iVideoBitRate (2,
// giving "2000"). The stored iSampleRate=0 in the settings file wins over the format file's 1.
TEST(FormatChoicesWrite, AListNeverChosenFromShowsTheDefaultTheConversionTakes) {
  test::TStoreFiles f;
  WriteText(f.Folder + kFormatFileName,
            "[formatInfo105]\nVideoBitRate=as source,512,2000\niVideoBitRate=2\nSampleRate=as source,44100\n"
            "iSampleRate=1\n");
  WriteText(f.Folder + kSettingsFileName, "[formatInfo105]\niSampleRate=0\nparaSampleRate=as source\n");
  const TFormatChoices read = ReadFormatChoices(f.Store, 105);
  EXPECT_EQ(read.Indexes[clVideoBitRate], 2);
  EXPECT_EQ(read.ShownValues[clVideoBitRate], "2000");
  EXPECT_EQ(read.Values[clVideoBitRate], "2000");
  EXPECT_EQ(read.Indexes[clSampleRate], 0);
}

// Entries 0 to 2 and their zoom names map both ways. An unknown zoom name gives -1, and entry -1
// gives an empty name.
TEST(FormatChoicesWrite, DialogZoomEntries) {
  for (int entry = 0; entry < 3; ++entry) EXPECT_EQ(ZoomEntryOf(ZoomOfEntry(entry)), entry);
  EXPECT_EQ(ZoomEntryOf("lbox"), 1);
  EXPECT_EQ(ZoomEntryOf("center"), -1);
  EXPECT_EQ(ZoomOfEntry(-1), "");
}

}  // namespace
}  // namespace quib
