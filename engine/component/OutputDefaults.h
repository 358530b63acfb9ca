// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The defaults of one output: the codecs, presets, frame size and filters
// its first stream of each kind takes, and the per-stream lines of its
// option list that the streams added after it ("newaudio", "newvideo",
// "newsubtitle") take in turn.
//
// A default comes from the record's own field ("def_acodec" from
// AudioCodec, ...), else from the first line of that name in the option
// list. The first line of each name always belongs to the first stream of
// its kind (even when the record's field overrides it); later lines go to
// the added streams in order, and once none is left they take the default.

#include <string>
#include <utility>
#include <vector>

#include "engine/component/TaskOptions.h"

namespace quib {

class TOutputDefaults {
public:
  explicit TOutputDefaults(const TOutputOptions& options);

  // The default of a per-stream name ("acodec", "vcodec", "scodec", "apre",
  // "vpre", "spre", "s", "vf"): the value of "def_" + name; empty when none.
  std::string Default(const std::string& name) const;
  // What the next added stream takes for the name: its next per-stream line,
  // used up, or the default when none is left.
  std::string Take(const std::string& name);

private:
  // Entries "def_" + name, then the per-stream lines, as name=value pairs.
  std::vector<std::pair<std::string, std::string>> Entries;

  std::string Value(const std::string& name) const;
  // An empty value removes the entry.
  void SetValue(const std::string& name, const std::string& value);
};

}  // namespace quib
