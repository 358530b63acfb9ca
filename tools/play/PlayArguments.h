// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The command line of quib-play.

#include <optional>
#include <string>

namespace quib {

struct TPlayArguments {
  std::string File;
  bool Paused = false;
  double Start = 0;
  int Volume = 128;
  bool Mute = false;
  float Aspect = 0;
  bool NoAudio = false, NoVideo = false, NoDisplay = false;
  unsigned long WindowId = 0;
  std::string Snapshot;
  double SnapshotAt = 0;
};

// Null with the complaint in error when the line is not understood.
std::optional<TPlayArguments> ParsePlayArguments(int argc, char** argv, std::string& error);

inline constexpr char kPlayUsage[] =
    "usage: quib-play [--paused] [--start SECONDS] [--volume 0..128] [--mute] [--aspect R] [--no-audio]\n"
    "                 [--no-video] [--no-display] [--window-id XID] [--snapshot FILE.bmp --at SECONDS] FILE\n";

}  // namespace quib
