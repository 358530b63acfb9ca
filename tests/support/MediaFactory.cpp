// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/MediaFactory.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>

#include "engine/runtime/TextFormat.h"

namespace quib::test {
namespace {

// Every field of the spec, tag lists included, goes into one text. That text is hashed into a
// 16-hex-digit file name, so equal specs give the same name within a run.
std::string SpecKey(const TClipSpec& s) {
  std::string key = Format("%s-%g-%d%dx%d-%d_%d-%s-%d-%ld-%d%d-%d-%s-%g", s.Format.c_str(), s.Seconds, s.Video,
                           s.Width, s.Height, s.FrameRate.num, s.FrameRate.den, s.VideoCodec.c_str(),
                           static_cast<int>(s.PixelFormat), s.VideoBitRate, s.Audio, s.SampleRate, s.Channels,
                           s.AudioCodec.c_str(), s.ToneHz);
  key += Format("-%g-%g-%g-%g-%d-%g", s.VideoStart, s.GapStart, s.GapEnd, s.AudioStart, s.Subtitles, s.ToneBurst);
  if (s.Subtitles) key += "-" + s.SubtitleCodec;
  for (const auto* tags : {&s.Tags, &s.VideoTags, &s.AudioTags}) {
    key += "|";
    for (const auto& [name, value] : *tags) key += "-" + name + "=" + value;
  }
  return Format("clip-%016zx", std::hash<std::string>{}(key));
}

}  // namespace

// Makes one folder per process: mkdtemp replaces the X's with a unique name and creates the
// folder. The static copy lets the exit hook, which cannot capture, remove the folder unless
// QUIB_KEEP_TEST_FILES is set.
const std::string& TempDir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quib-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot create a temporary folder");
    static const std::string removeAtExit = pattern;
    if (!std::getenv("QUIB_KEEP_TEST_FILES")) std::atexit([] { std::filesystem::remove_all(removeAtExit); });
    return pattern + "/";
  }();
  return dir;
}

TClipSpec ClipWith(double seconds, bool video, bool audio) {
  TClipSpec spec;
  spec.Seconds = seconds;
  spec.Video = video;
  spec.Audio = audio;
  return spec;
}

// Both video and audio are on; only the size differs from the defaults.
TClipSpec SizedClip(double seconds, int width, int height) {
  TClipSpec spec = ClipWith(seconds, true, true);
  spec.Width = width;
  spec.Height = height;
  return spec;
}

// Clips are cached by spec key, so each spec is made once per run, and the lock serializes
// callers. The clip is built under a partial name and renamed only after MakeClip returns, so a
// failed build never leaves a file that later calls would take as finished.
std::string Fixture(const TClipSpec& spec, const std::string& extension) {
  static std::mutex lock;
  std::lock_guard guard(lock);
  const std::string name = TempDir() + SpecKey(spec) + "." + extension;
  if (!std::filesystem::exists(name)) {
    const std::string partial = TempDir() + "partial-" + SpecKey(spec) + "." + extension;
    MakeClip(partial, spec);
    std::filesystem::rename(partial, name);
  }
  return name;
}

}  // namespace quib::test
