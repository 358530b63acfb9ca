// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/probe/ProbeClips.h"

#include <gtest/gtest.h>

namespace quib::test {

// Two streams with file tags and one language per stream. The probe tests read "artist" back as
// the author.
TClipSpec TaggedMp4() {
  TClipSpec spec;
  spec.AudioCodec = "aac";
  spec.Tags = {{"title", "Quib test"},
               {"artist", "Quib"},
               {"comment", "two streams"},
               {"creation_time", "2010-05-06T07:08:09Z"}};
  spec.VideoTags = {{"language", "eng"}};
  spec.AudioTags = {{"language", "fre"}};
  return spec;
}

TClipSpec BroadcastTs() {
  TClipSpec spec;
  spec.VideoCodec = "mpeg2video";
  // 30000/1001 frames per second.
  spec.FrameRate = {30000, 1001};
  spec.AudioCodec = "mp2";
  spec.Tags = {{"title", "Quib channel"}};
  spec.AudioTags = {{"language", "eng"}};
  return spec;
}

// An empty text gives no lines, and a text ending in CR LF gives no empty last line. An
// unterminated tail fails the test but is still returned, so callers that index the lines keep
// working.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "line without CR LF: " << text.substr(start);
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace quib::test
