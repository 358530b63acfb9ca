// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The format file checked when the converter starts. A damaged, empty,
// unreadable or foreign file would silently turn every video format into
// audio-only MP4, since every key read from it falls back to its default.

#include <string>

namespace quib {

// Empty when every format of the catalogue (and the default format) has its
// section with "Format" and "FileExt"; else what is missing, for the first
// format that lacks it.
std::string FormatFileProblem(const std::string& file);

// Checks the installed format file. A damaged one is renamed to its name +
// ".damaged" and the shipped copy takes its place; the message that says so
// is returned ("" when the file was sound). Raises EDataFolderError with a
// message that says why the converter cannot run when the shipped copy is
// damaged too or cannot be put in place.
std::string RepairFormatFile(const std::string& installed, const std::string& shipped);

}  // namespace quib
