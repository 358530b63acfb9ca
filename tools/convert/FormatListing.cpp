// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/convert/FormatListing.h"

#include "app/core/FormatAvailability.h"
#include "app/core/FormatCatalogue.h"
#include "tools/convert/ConvertArguments.h"

namespace quib {
namespace {

// One row of the verbose listing: the format's choice list, the run choice whose option sets it,
// and its caption.
struct TShownList {
  TChoiceList List;
  TRunChoice Choice;
  const char* Caption;
};

// The order of the rows printed under each format.
const TShownList kShownLists[] = {
    {clVideoEncoder, rcVideoEncoder, "video encoder"}, {clVideoSize, rcVideoSize, "frame size"},
    {clVideoBitRate, rcVideoBitRate, "video bit rate (kbit/s)"}, {clFrameRate, rcFrameRate, "frame rate"},
    {clAudioEncoder, rcAudioEncoder, "audio encoder"}, {clSampleRate, rcSampleRate, "sample rate (Hz)"},
    {clChannel, rcChannels, "channels"},        {clAudioBitRate, rcAudioBitRate, "audio bit rate (kbit/s)"},
    {clVolume, rcVolume, "volume"},
};

// The entries of a list, the default one marked with "*"; encoders only when usable here.
std::string EntriesText(const TFormatChoices& choices, TChoiceList list) {
  // The index counts every entry, skipped encoders included, so the "*" follows the default's
  // position in the full list. A default encoder that is not usable here gets no mark at all.
  const std::vector<std::string> entries = ChoiceEntries(choices.Lists[list]);
  std::string text;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const bool encoder = list == clVideoEncoder || list == clAudioEncoder;
    if (encoder && !EncoderEntryUsable(list, entries[index])) continue;
    text += (text.empty() ? "" : ", ") + entries[index];
    if (static_cast<int>(index) == choices.DefaultIndexes[list]) text += "*";
  }
  return text;
}

// A list with nothing to show gets no row. Zoom is printed only for formats with video, and the
// container row always comes last.
void PrintChoices(std::FILE* out, const TFormatChoices& choices) {
  for (const TShownList& shown : kShownLists) {
    const std::string entries = EntriesText(choices, shown.List);
    if (!entries.empty())
      std::fprintf(out, "        %-24s %-16s %s\n", shown.Caption, RunChoiceOption(shown.Choice), entries.c_str());
  }
  if (!choices.AudioOnly())
    std::fprintf(out, "        %-24s %-16s %s\n", "zoom", RunChoiceOption(rcZoom), "full, lbox, pan, center");
  std::fprintf(out, "        %-24s %-16s %s\n", "container, extension", "",
               (choices.Keyword + ", ." + choices.FileExt).c_str());
}

// A format that cannot run here prints nothing, not even its code.
void PrintFormat(std::FILE* out, const TSettingsStore& settings, int code, const std::string& name, bool verbose) {
  const TFormatChoices choices = ReadFormatChoices(settings, code);
  if (!FormatRunsHere(choices)) return;
  std::fprintf(out, "%6d  %s\n", code, name.c_str());
  if (verbose) PrintChoices(out, choices);
}

}  // namespace

// The default format comes first and stands outside any group. A group's heading is printed even
// when none of its formats can run here, and each code is derived from the group number and the
// position within it.
void PrintFormatList(std::FILE* out, const TSettingsStore& settings, bool verbose) {
  PrintFormat(out, settings, kDefaultFormatCode, kDefaultFormatName, verbose);
  for (const TCatalogueGroup& group : CatalogueGroups()) {
    std::fprintf(out, "%s\n", group.Heading.c_str());
    for (std::size_t position = 0; position < group.Names.size(); ++position)
      PrintFormat(out, settings, FormatCodeOf(group.Number, static_cast<int>(position)), group.Names[position],
                  verbose);
  }
  // The footer explains the "*", so it only appears with the choices.
  if (verbose) std::fprintf(out, "* marks a format's default choice.\n");
}

}  // namespace quib
