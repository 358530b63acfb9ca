// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The command line of quib-play. kPlayUsage is its help text and the source
// of its manual page: an option the parser takes and the help does not name
// fails the test of the program texts.

#include <optional>
#include <string>
#include <vector>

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
  bool Help = false, Version = false;
};

// Null with the complaint in error when the line is not understood. A FILE
// is needed unless --help or --version is given.
std::optional<TPlayArguments> ParsePlayArguments(int argc, char** argv, std::string& error);

// Every option the parser takes ("--paused", ...).
std::vector<std::string> PlayOptionNames();

extern const char kPlayUsage[];

}  // namespace quib
