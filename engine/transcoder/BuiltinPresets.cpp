// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/BuiltinPresets.h"

#include <strings.h>

namespace quib {
namespace {

// The columns of the preset table, in order; a null cell is a key the preset does not set.
const char* const kColumns[] = {"coder",        "flags",      "partitions", "me_method", "subq",
                                "me_range",     "sc_threshold", "b_strategy", "bf",        "refs",
                                "directpred",   "trellis",    "flags2",     "wpredp"};
// Counted from kColumns (14), so every row's Cells array has exactly that size. A row with more
// cells fails to compile, and a row with fewer, as in the {} rows, has its missing cells null,
// which PresetText skips. Adding a column therefore leaves existing rows silent on it rather than
// breaking them.
constexpr int kColumnCount = sizeof kColumns / sizeof kColumns[0];

// Lines every preset marked "shared" also holds.
const char kSharedLines[] =
    "cmp=+chroma\ng=250\nkeyint_min=25\ni_qfactor=0.71\nqcomp=0.6\nqmin=10\nqmax=51\nqdiff=4\n";

// One preset: its lookup name, whether kSharedLines come first, one optional value per kColumns
// entry, and free-form lines appended last.
struct TPresetRow {
  const char* Name;
  // When true, PresetText starts the text with kSharedLines, before any cell.
  bool Shared;
  // Cell i is the value for kColumns[i]. The order must follow kColumns exactly, since a column is
  // known only by its position. A null cell adds no line.
  const char* Cells[kColumnCount];
  // Lines added as they are after the cells, each ending in a newline, for keys outside kColumns;
  // null when there are none.
  const char* OtherLines;
};

// Searched by name in table order, so if two rows had the same name only the first could be found.
// The positions here are also the indices BuiltinPresetName takes. The last three rows set no
// cells and consist only of their other lines.
const TPresetRow kPresets[] = {
    {"libx264-baseline", false, {"0", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "0", nullptr, nullptr, nullptr, "-wpred-dct8x8", "0"}, nullptr},
    {"libx264-default", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "7", "16", "40", "1", "3", "3", "1", "1", "+mixed_refs+wpred+dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-fast", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "6", "16", "40", "1", "3", "2", "1", "1", "+bpyramid+mixed_refs+wpred+dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-fast_firstpass", true, {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-faster", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "4", "16", "40", "1", "3", "2", "1", "1", "+bpyramid-mixed_refs+wpred+dct8x8+fastpskip", "1"}, nullptr},
    {"libx264-faster_firstpass", true, {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip", "1"}, nullptr},
    {"libx264-fastfirstpass", true, {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partp4x4-partb8x8", "dia", "2", "16", "40", "1", "3", "1", "3", "0", "-bpyramid-wpred-mixed_refs-dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-hq", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "umh", "8", "16", "40", "2", "3", "4", "3", "1", "+wpred+mixed_refs+dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-ipod320", false, {"0", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "0", nullptr, nullptr, nullptr, "-wpred-dct8x8", "0"}, "level=13\nmaxrate=768000\nbufsize=3000000\n"},
    {"libx264-ipod640", false, {"0", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "0", "1", nullptr, nullptr, "-wpred-dct8x8", "0"}, "level=30\nmaxrate=10000000\nbufsize=10000000\n"},
    {"libx264-lossless_fast", true, {"0", "+loop", "-parti8x8+parti4x4+partp8x8-partp4x4-partb8x8", "hex", "3", "16", "40", "1", nullptr, nullptr, "1", nullptr, "+fastpskip", "0"}, "cqp=0\n"},
    {"libx264-lossless_max", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4-partb8x8", "esa", "8", "16", "40", "1", nullptr, "16", "1", nullptr, "+mixed_refs+dct8x8+fastpskip", "2"}, "cqp=0\n"},
    {"libx264-lossless_medium", true, {"1", "+loop", "-parti8x8+parti4x4+partp8x8+partp4x4-partb8x8", "hex", "5", "16", "40", "1", nullptr, nullptr, "1", nullptr, "+fastpskip", "2"}, "cqp=0\n"},
    {"libx264-lossless_slow", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4-partb8x8", "umh", "6", "16", "40", "1", nullptr, "2", "1", nullptr, "+dct8x8+fastpskip", "2"}, "cqp=0\n"},
    {"libx264-lossless_slower", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4-partb8x8", "umh", "8", "16", "40", "1", nullptr, "4", "1", nullptr, "+mixed_refs+dct8x8+fastpskip", "2"}, "cqp=0\n"},
    {"libx264-lossless_ultrafast", true, {"0", "+loop", "-parti8x8-parti4x4-partp8x8-partp4x4-partb8x8", "dia", "0", "16", "40", "1", nullptr, nullptr, "1", nullptr, "+fastpskip", nullptr}, "cqp=0\n"},
    {"libx264-main", false, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "-dct8x8", nullptr}, nullptr},
    {"libx264-max", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8", "tesa", "10", "24", "40", "2", "3", "16", "3", "2", "+wpred+mixed_refs+dct8x8-fastpskip", "2"}, nullptr},
    {"libx264-medium", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "7", "16", "40", "1", "3", "3", "1", "1", "+bpyramid+mixed_refs+wpred+dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-medium_firstpass", true, {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-normal", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "6", "16", "40", "1", "3", "2", "3", "0", "+wpred+dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-placebo", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8", "tesa", "10", "24", "40", "2", "16", "16", "3", "2", "+bpyramid+mixed_refs+wpred+dct8x8-fastpskip", "2"}, nullptr},
    {"libx264-placebo_firstpass", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8", "tesa", "10", "24", "40", "2", "16", "16", "3", "2", "+bpyramid+mixed_refs+wpred+dct8x8-fastpskip", "2"}, nullptr},
    {"libx264-slow", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "umh", "8", "16", "40", "2", "3", "5", "3", "1", "+bpyramid+mixed_refs+wpred+dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-slow_firstpass", true, {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "16", "40", "2", "3", "1", "3", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-slower", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8", "umh", "9", "16", "40", "2", "3", "8", "3", "2", "+bpyramid+mixed_refs+wpred+dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-slower_firstpass", true, {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "16", "40", "2", "3", "1", "3", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-slowfirstpass", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "6", "16", "40", "2", "3", "1", "3", "0", "+wpred+dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-superfast", true, {"1", "+loop", "+parti8x8+parti4x4-partp8x8-partb8x8", "dia", "1", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred+dct8x8+fastpskip-mbtree", "0"}, nullptr},
    {"libx264-superfast_firstpass", true, {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "1", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip-mbtree", "0"}, nullptr},
    {"libx264-ultrafast", true, {"0", "-loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "0", "16", "0", "0", "0", "1", "1", "0", "-bpyramid-mixed_refs-wpred-dct8x8+fastpskip-mbtree", "0"}, nullptr},
    {"libx264-ultrafast_firstpass", true, {"0", "-loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "0", "16", "0", "0", "0", "1", "1", "0", "-bpyramid-mixed_refs-wpred-dct8x8+fastpskip-mbtree", "0"}, nullptr},
    {"libx264-veryfast", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partb8x8", "hex", "2", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred+dct8x8+fastpskip-mbtree", "0"}, nullptr},
    {"libx264-veryfast_firstpass", true, {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "16", "40", "1", "3", "1", "1", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip-mbtree", "0"}, nullptr},
    {"libx264-veryslow", true, {"1", "+loop", "+parti8x8+parti4x4+partp8x8+partp4x4+partb8x8", "umh", "10", "24", "40", "2", "8", "16", "3", "2", "+bpyramid+mixed_refs+wpred+dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-veryslow_firstpass", true, {"1", "+loop", "-parti8x8-parti4x4-partp8x8-partb8x8", "dia", "2", "24", "40", "2", "8", "1", "3", "0", "+bpyramid-mixed_refs+wpred-dct8x8+fastpskip", "2"}, nullptr},
    {"libx264-psp", true, {"1", "+loop", "+parti4x4+parti8x8+partp8x8+partb8x8", "umh", "7", "16", "40", "1", "3", "1", "1", "2", nullptr, nullptr}, "level=30\nb=1250000\nmaxrate=1500000\nbufsize=4000000\nbt=256000\n"},
    {"libx264-ps3", true, {"1", "+loop", "+parti4x4+parti8x8+partp8x8+partb8x8", "umh", "7", "16", "40", "1", "3", "1", "1", "2", nullptr, nullptr}, "level=30\nmaxrate=3500000\nbufsize=4000000\nbt=256000\n"},
    {"libx264-ipod", true, {"0", "+loop", "+parti4x4+parti8x8+partp8x8", "umh", "7", "16", "40", "1", nullptr, "1", "1", "2", nullptr, nullptr}, "level=30\nb=1000000\nmaxrate=1250000\nbufsize=4000000\nbt=256000\n"},
    {"libx264-mp4", true, {"1", "+loop", "+parti4x4+parti8x8+partp8x8+partb8x8", "umh", "7", "16", "40", "1", "3", "1", "1", "2", nullptr, nullptr}, "level=30\nb=1250000\nmaxrate=1500000\nbufsize=4000000\nbt=256000\n"},
    // Fast enough for 720p in real time on two cores.
    {"libx265-realtime", false, {}, "preset=ultrafast\nx265-params=log-level=error\n"},
    {"libsvtav1-realtime", false, {}, "preset=10\n"},
    {"libvpx-vp9-realtime", false, {}, "deadline=realtime\ncpu-used=6\nrow-mt=1\n"},
};

// Builds key=value lines in a fixed order: shared lines, then the set cells in column order, then
// the other lines. For example, libx264-main is not shared and sets only flags2, so its text is
// the single line flags2=-dct8x8; libvpx-vp9-realtime yields just its three other lines.
std::string PresetText(const TPresetRow& row) {
  // A shared row such as libx264-default begins with the eight lines of kSharedLines, from
  // cmp=+chroma to qdiff=4.
  std::string text = row.Shared ? kSharedLines : "";
  // Each set cell gives column=value and a newline. For example, libx264-baseline gives coder=0,
  // bf=0, flags2=-wpred-dct8x8 and wpredp=0, in that order, because the cells between them are
  // null.
  for (int column = 0; column < kColumnCount; ++column)
    if (row.Cells[column]) text += std::string(kColumns[column]) + "=" + row.Cells[column] + "\n";
  // Other lines come last, after the shared lines and cells; for libx264-ipod320 this puts level,
  // maxrate and bufsize after its four cell lines.
  if (row.OtherLines) text += row.OtherLines;
  return text;
}

}  // namespace

std::optional<std::string> BuiltinPreset(const std::string& name) {
  // The match ignores letter case, so "LIBX264-HQ" finds libx264-hq. Rows are searched in table
  // order and the first match wins.
  for (const TPresetRow& row : kPresets)
    if (strcasecmp(row.Name, name.c_str()) == 0) return PresetText(row);
  // No row matched. Every row yields at least one line, so a found preset is never empty text.
  return std::nullopt;
}

// Computed from the table at compile time, so it follows rows added or removed; the table now
// holds 43 rows.
int BuiltinPresetCount() { return static_cast<int>(sizeof kPresets / sizeof kPresets[0]); }

// index must lie in 0 to BuiltinPresetCount() - 1. The name is copied out of the table, and
// walking the indices in order gives the names in table order; index 0 is libx264-baseline.
std::string BuiltinPresetName(int index) { return kPresets[index].Name; }

}  // namespace quib
