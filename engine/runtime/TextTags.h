// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The descriptive tags a file carries (the prober reads them) and an output is
// given (the conversion component writes them); empty when none.

#include <string>

namespace quib {

struct TTextTags {
  std::string Title;
  std::string Author;
  std::string Copyright;
  std::string Comment;
  std::string Album;
  std::string Genre;
};

}  // namespace quib
