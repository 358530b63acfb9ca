// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The fixed catalogue of output formats, grouped under headings. A format is
// known by its code, group number × 100 + position in the group; the code
// names the section "formatInfo" + code in both INI files, where the
// format's definition and the user's values for it live. A heading's own
// code is its group number.

#include <optional>
#include <string>
#include <vector>

namespace quib {

struct TCatalogueGroup {
  int Number;
  std::string Heading;
  std::vector<std::string> Names;  // by position
};

// The groups in order.
const std::vector<TCatalogueGroup>& CatalogueGroups();

int FormatCodeOf(int group, int position);

// The display name of a format code; empty when the code names no format.
std::string CatalogueFormatName(int code);

// The code of a format's display name.
std::optional<int> CatalogueFormatCode(const std::string& name);

// Every format code, in catalogue order.
std::vector<int> CatalogueFormatCodes();

}  // namespace quib
