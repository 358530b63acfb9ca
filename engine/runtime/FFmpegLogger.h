// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The engine log: one logger for every engine object and for the media
// libraries, whose text it assembles into lines per thread.
//
// Messages arrive on any thread. OnLog runs on the main thread through the
// main-thread call queue when TriggerEventInMainThread is set (a worker that
// logs then waits for the main thread), otherwise on the logging thread.

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "engine/runtime/FFBaseComponent.h"

namespace quib {

enum TLogLevel { llQuiet, llPanic, llFatal, llError, llWarning, llInfo, llVerbose, llDebug };

using TLogEvent = std::function<void(const void* sender, std::uint32_t threadId, TLogLevel level,
                                     const std::string& message)>;

// The libraries' numeric level of a TLogLevel, and back.
int LibraryLevelOf(TLogLevel level);
TLogLevel LogLevelOfLibrary(int libraryLevel);
// The level a name ("quiet" ... "debug", any case) or a library level number
// stands for; null for any other text.
std::optional<TLogLevel> LogLevelByName(const std::string& name);

class TFFLogger : public TFFBaseComponent {
public:
  // Raises EAssertionFailed when a logger exists already.
  TFFLogger();
  ~TFFLogger() override;

  TLogLevel LogLevel() const { return Level.load(); }
  void SetLogLevel(TLogLevel level);
  // A level name ("quiet" ... "debug", any case) or a library level number;
  // raises EEngineError on a malformed number and keeps the level.
  void SetLevelByName(const std::string& name);

  bool TriggerEventInMainThread() const { return InMainThread.load(); }
  void SetTriggerEventInMainThread(bool value) { InMainThread.store(value); }

  void SetOnLog(TLogEvent handler);

  void Log(const void* sender, TLogLevel level, const std::string& message);
  void LogFmt(const void* sender, TLogLevel level, const char* format, ...)
      __attribute__((format(printf, 4, 5)));

  // Makes the logger the utility library's log callback; the library must be bound.
  void InstallLibraryHook();

  // A library line: assembled per thread and delivered when it ends.
  void LibraryLine(void* context, int libraryLevel, const char* format, va_list args);

private:
  bool Passes(TLogLevel level) const;
  void Deliver(const void* sender, std::uint32_t threadId, TLogLevel level, const std::string& text);

  std::atomic<TLogLevel> Level{llInfo};
  std::atomic<bool> InMainThread{true};
  std::mutex HandlerLock;
  TLogEvent OnLog;  // guarded by HandlerLock; copied out before it runs
};

// The single logger, created on first use.
TFFLogger& GetLogger();

}  // namespace quib
