/*
 * Checks how the conversion dialog's choices are written into a format's section of the settings
 * file. Each test builds a fixture with a format file and a full set of list entries, calls
 * StoreDialogChoices for one format code, and then reads the keys back, where "-" marks a key that
 * was never written. The rows establish which entries store both index and text, which are turned
 * into library names or numbers, and which copy settings from the format file.
 */
#include <gtest/gtest.h>

#include "app/core/DialogChoices.h"
#include "tests/app/core/CoreTestSupport.h"

namespace quib {
namespace {

using test::FreshFolder;
using test::WriteText;

// Folder must stay declared before Store, because members are initialised in declaration order and
// Store's file names are built from Folder.
struct TDialogFixture {
  std::string Folder = FreshFolder();
  TSettingsStore Store{Folder + kSettingsFileName, Folder + kFormatFileName};
  TDialogChoices Choices;

  TDialogFixture() {
    // Section 103 holds numeric H264 settings to be copied. Section 104 holds a paraGop that is
    // not a number, which the last test relies on.
    WriteText(Folder + kFormatFileName,
              "[formatInfo103]\nparaBitExact=TRUE\nparaMaxBitrate=0\nparaGop=250\nparaCoder=0\n"
              "[formatInfo104]\nparaGop=many\n");
    // Entries with index -1 still carry text. The first test expects iVideoSize to be stored as -1
    // and paraVideoSize as the text.
    Choices.Lists[clVideoSize] = {-1, "640x480"};
    Choices.Lists[clVideoEncoder] = {0, "XviD"};
    Choices.Lists[clVideoBitRate] = {2, "512"};
    Choices.Lists[clFrameRate] = {0, "as source"};
    Choices.Lists[clSampleRate] = {3, "44100"};
    Choices.Lists[clAudioEncoder] = {0, "MP3"};
    Choices.Lists[clChannel] = {1, "mono 1 channel"};
    Choices.Lists[clAudioBitRate] = {-1, "100"};
    Choices.Lists[clVolume] = {5, "150%"};
    Choices.ZoomIndex = 2;
  }
  // The default "-" is what makes an absent key visible in the expectations.
  std::string Read(int code, const char* key) { return Store.SettingsFile().ReadString(FormatSection(code), key, "-"); }
};

TEST(DialogChoices, OkStoresIndexesTextsAndTranslatedValues) {
  TDialogFixture f;
  // Format 107 has no section in the format file, so paraBitExact stays unwritten. The encoder
  // here is XviD, and only the H264 entry copies that key. Zoom index 2 is expected as "pan".
  StoreDialogChoices(f.Store, 107, "Xvid Video (*.avi)", f.Choices);
  const struct {
    const char* Key;
    const char* Value;
  } kStored[] = {
      {"Description", "Xvid Video (*.avi)"}, {"iVideoSize", "-1"},        {"paraVideoSize", "640x480"},
      {"iVolume", "5"},                      {"paraVolume", "384"},       {"paraZoom", "pan"},
      {"paraVideoEncoder", "libxvid"},       {"paraAudioEncoder", "libmp3lame"}, {"paraChannel", "1"},
      {"paraAudioBitRate", "100"},           {"paraFrameRate", "as source"},     {"paraBitExact", "-"},
  };
  for (const auto& row : kStored) EXPECT_EQ(f.Read(107, row.Key), row.Value) << row.Key;
  // Storing also makes this format the store's current code and name.
  EXPECT_EQ(f.Store.FormatCode(), 107);
  EXPECT_EQ(f.Store.FormatName(), "Xvid Video (*.avi)");
}

TEST(DialogChoices, EntriesWithoutStoredFormsWriteNothing) {
  TDialogFixture f;
  // "110%", "Cinepak" and zoom index -1 have no stored form, so their keys must stay absent rather
  // than be written empty.
  f.Choices.Lists[clVolume] = {3, "110%"};
  f.Choices.Lists[clVideoEncoder] = {0, "Cinepak"};
  f.Choices.ZoomIndex = -1;
  StoreDialogChoices(f.Store, 104, "AVI Video (*.avi)", f.Choices);
  EXPECT_EQ(f.Read(104, "paraVolume"), "-");
  EXPECT_EQ(f.Read(104, "paraVideoEncoder"), "-");
  EXPECT_EQ(f.Read(104, "paraZoom"), "-");
}

TEST(DialogChoices, GsmSetsItsRateAndChannelAndH264CopiesTheFormatsSettings) {
  TDialogFixture f;
  // GSM is expected to override the dialog's 44100 sample rate with 8000 and its channel with 1.
  f.Choices.Lists[clAudioEncoder] = {1, "GSM"};
  f.Choices.Lists[clVideoEncoder] = {0, "H264"};
  StoreDialogChoices(f.Store, 103, "H.264/MPEG-4 AVC Video (*.mp4)", f.Choices);
  EXPECT_EQ(f.Read(103, "paraAudioEncoder"), "libgsm");
  EXPECT_EQ(f.Read(103, "paraSampleRate"), "8000");
  EXPECT_EQ(f.Read(103, "paraChannel"), "1");
  EXPECT_EQ(f.Read(103, "paraVideoEncoder"), "libx264");
  EXPECT_EQ(f.Read(103, "paraBitExact"), "TRUE");
  // Section 103 has paraMaxBitrate=0, yet it is expected unwritten, while paraBitExact, paraGop
  // and paraCoder are copied.
  EXPECT_EQ(f.Read(103, "paraMaxBitrate"), "-");
  EXPECT_EQ(f.Read(103, "paraGop"), "250");
  EXPECT_EQ(f.Read(103, "paraCoder"), "0");
}

TEST(DialogChoices, ANonNumericH264SettingStopsTheWrite) {
  TDialogFixture f;
  f.Choices.Lists[clVideoEncoder] = {0, "h264"};
  // Section 104's paraGop=many makes the copy throw std::invalid_argument. The encoder key is
  // already written at that point, but the sample rate is not, which pins the order of the writes.
  EXPECT_THROW(StoreDialogChoices(f.Store, 104, "AVI Video (*.avi)", f.Choices), std::invalid_argument);
  EXPECT_EQ(f.Read(104, "paraVideoEncoder"), "libx264");
  EXPECT_EQ(f.Read(104, "paraSampleRate"), "-");
  // ZoomEntryOf gives -1 for "center". ZoomSelectorIndex in the crop tests maps the same text to
  // entry 0.
  EXPECT_EQ(ZoomEntryOf("lbox"), 1);
  EXPECT_EQ(ZoomEntryOf("center"), -1);
}

}  // namespace
}  // namespace quib
