// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Frame-hook plug-ins of a job (see FrameHookPlugin.h): shared libraries that
// change every decoded video picture in place, run in the order they were
// added. A job adds them while its options are set and calls them on its
// worker thread; one thread uses a list at a time.
//
// Modules are loaded once per path as written and stay loaded for the life of
// the process; every "vhook" option gets an entry and a context of its own.
// Failures are told through the media library's log at its error level.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/transcoder/FrameHookPlugin.h"

namespace quib {

// At most this many arguments, the plug-in's path included.
inline constexpr int kMaxHookArguments = 63;

// The arguments of a "vhook" value: split at "|" when it has one, else at
// spaces; empty pieces are skipped.
std::vector<std::string> SplitHookArguments(const std::string& value);

struct TFrameHook {
  TFrameHook() = default;
  TFrameHook(TFrameHook&&) = default;
  TFrameHook& operator=(TFrameHook&&) = default;
  TFrameHook(const TFrameHook&) = delete;
  TFrameHook& operator=(const TFrameHook&) = delete;

  QuibHookConfigure Configure = nullptr;
  QuibHookProcess Process = nullptr;
  QuibHookRelease Release = nullptr;
  void* Context = nullptr;               // the plug-in's, made by Configure
  std::vector<std::string> Arguments;    // live as long as the context
  std::vector<char*> Argv;               // over Arguments, null-terminated
};

using TFrameHookList = std::vector<TFrameHook>;

// Loads arguments[0] (when not loaded yet) and appends an entry for it.
// Returns 0, or -2 (no arguments; no Process; arguments but no Configure),
// -1 (the library cannot be loaded), -12 (no memory), -22 (Configure refused).
int FrameHookAdd(TFrameHookList& list, const std::vector<std::string>& arguments);

// Calls Process of every entry, in order.
void FrameHookProcess(TFrameHookList& list, QuibHookPicture& picture, int pixelFormat, int width, int height,
                      std::int64_t pts);

// Calls Release of every entry that has one and empties the list.
void FrameHookRelease(TFrameHookList& list);

}  // namespace quib
