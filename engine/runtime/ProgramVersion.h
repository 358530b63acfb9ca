// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What every program of the package says about its version and licence.

#include <string>

namespace quib {

inline constexpr char kPackageTitle[] = "Quib Video Converter";
inline constexpr char kLicenceName[] = "GPL-2.0-or-later";
inline constexpr char kLicenceTitle[] = "GNU General Public License, version 2 or later";
inline constexpr char kLicenceAddress[] = "https://www.gnu.org/licenses/old-licenses/gpl-2.0.html";
inline constexpr char kCopyrightLine[] = "Copyright (C) 2026 The Quib Video Converter authors";

// The text --version prints: the program, the package and its version, the
// copyright and the licence, one line each, ending in a newline.
std::string ProgramVersionText(const std::string& program);

}  // namespace quib
