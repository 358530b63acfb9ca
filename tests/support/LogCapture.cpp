// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/LogCapture.h"

namespace quib::test {

// The old level is saved before it is changed. Delivery runs on the logging thread itself, so
// lines from worker threads are added under the lock.
TLogCapture::TLogCapture(TLogLevel level) : SavedLevel(GetLogger().LogLevel()) {
  GetLogger().SetTriggerEventInMainThread(false);
  GetLogger().SetLogLevel(level);
  GetLogger().SetOnLog([this](const void*, std::uint32_t, TLogLevel, const std::string& message) {
    std::lock_guard guard(Lock);
    Delivered.push_back(message);
  });
}

// The handler and level are restored, but main-thread delivery is switched on rather than set back
// to whatever it was before.
TLogCapture::~TLogCapture() {
  GetLogger().SetOnLog(nullptr);
  GetLogger().SetTriggerEventInMainThread(true);
  GetLogger().SetLogLevel(SavedLevel);
}

// Returns a copy made under the lock.
std::vector<std::string> TLogCapture::Lines() const {
  std::lock_guard guard(Lock);
  return Delivered;
}

bool TLogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

// Counts lines that contain text, not occurrences, so a line holding it twice counts once.
int TLogCapture::Count(const std::string& text) const {
  std::lock_guard guard(Lock);
  int count = 0;
  for (const std::string& line : Delivered) count += line.find(text) != std::string::npos;
  return count;
}

void TLogCapture::Clear() {
  std::lock_guard guard(Lock);
  Delivered.clear();
}

}  // namespace quib::test
