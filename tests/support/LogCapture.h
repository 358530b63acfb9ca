// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Collects what the engine log delivers while it exists, on the logging
// thread, and restores the logger afterwards.

#include <mutex>
#include <string>
#include <vector>

#include "engine/runtime/FFmpegLogger.h"

namespace quib::test {

class TLogCapture {
public:
  explicit TLogCapture(TLogLevel level = llDebug);
  ~TLogCapture();
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;

  std::vector<std::string> Lines() const;
  // True when a delivered line contains text.
  bool Contains(const std::string& text) const;
  int Count(const std::string& text) const;
  void Clear();

private:
  mutable std::mutex Lock;
  std::vector<std::string> Delivered;  // guarded by Lock
  TLogLevel SavedLevel;
};

}  // namespace quib::test
