// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/FFmpegLogger.h"

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <strings.h>

#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/EngineError.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/NumberText.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

const char kSingleInstance[] = "Allow creating only one instance of TFFLogger.";

// The library-side threshold, kept equal to the library level of LogLevel.
std::atomic<int> LibraryLogLevel{AV_LOG_INFO};

// Guards the single registered logger. The constructor registers itself here, and the destructor
// clears the entry only while it is still the registered one.
std::mutex InstanceLock;
TFFLogger* Instance = nullptr;  // guarded by InstanceLock

// The text of the current library line of each thread, until its line feed.
thread_local std::string PendingLine;

// Called from inside the libraries, on any of their threads: an exception
// must not unwind through their C code, so a line that fails is dropped.
void LibraryCallback(void* context, int level, const char* format, va_list args) {
  // Filters on the atomic library threshold before any formatting; larger library numbers are more
  // detailed, so those above the threshold are dropped.
  if (level > LibraryLogLevel.load()) return;
  try {
    // GetLogger creates a logger on the spot if none exists yet.
    GetLogger().LibraryLine(context, level, format, args);
  } catch (...) {
  }
}

std::string ContextPrefix(void* context) {
  if (!context) return {};
  // The library's logging contexts begin with a pointer to their AVClass, so the first word of the
  // context is read as that pointer.
  const AVClass* avClass = *static_cast<AVClass**>(context);
  const char* name = avClass && avClass->item_name ? avClass->item_name(context) : "NULL";
  // Pads the address to two hex digits per pointer byte, e.g. 16 digits on a 64-bit build.
  return Format("[%s @ %0*" PRIXPTR "]", name, static_cast<int>(2 * sizeof(void*)),
                reinterpret_cast<std::uintptr_t>(context));
}

}  // namespace

int LibraryLevelOf(TLogLevel level) {
  static const int kLevels[] = {AV_LOG_QUIET, AV_LOG_PANIC,   AV_LOG_FATAL,   AV_LOG_ERROR,
                                AV_LOG_WARNING, AV_LOG_INFO, AV_LOG_VERBOSE, AV_LOG_DEBUG};
  // The table follows the enum order, with one library level per TLogLevel.
  return kLevels[level];
}

TLogLevel LogLevelOfLibrary(int libraryLevel) {
  // Library levels step by 8 (quiet -8, panic 0, … debug 48), so dividing by 8 and adding 1 maps
  // them back. For example, 32 gives 5, which is llInfo; values past either end are clamped.
  return static_cast<TLogLevel>(std::clamp(libraryLevel / 8 + 1, static_cast<int>(llQuiet), static_cast<int>(llDebug)));
}

TFFLogger::TFFLogger() {
  std::lock_guard guard(InstanceLock);
  EngineAssert(Instance == nullptr, kSingleInstance);
  // Starts at the level that matches the current library threshold, which an earlier logger may
  // have changed.
  Level.store(LogLevelOfLibrary(LibraryLogLevel.load()));
  Instance = this;
}

TFFLogger::~TFFLogger() {
  std::lock_guard guard(InstanceLock);
  if (Instance == this) Instance = nullptr;
}

void TFFLogger::SetLogLevel(TLogLevel level) {
  // exchange stores the new level and turns a repeat of the current level into a no-op.
  if (Level.exchange(level) == level) return;
  LibraryLogLevel.store(LibraryLevelOf(level));
  // If the library is not bound yet, the stored threshold is applied later by InstallLibraryHook.
  if (FFLoader().IsLoaded(liUtil)) ff::av_log_set_level(LibraryLevelOf(level));
}

std::optional<TLogLevel> LogLevelByName(const std::string& name) {
  static const char* const kNames[] = {"quiet", "panic",   "fatal",   "error",
                                       "warning", "info", "verbose", "debug"};
  for (int i = 0; i <= llDebug; ++i)
    if (strcasecmp(name.c_str(), kNames[i]) == 0) return static_cast<TLogLevel>(i);
  int number = 0;
  // Text that is not a level name must be a number, taken as a library level; for example, "32"
  // gives llInfo.
  if (!ParseNumber(name, number)) return std::nullopt;
  return LogLevelOfLibrary(number);
}

void TFFLogger::SetLevelByName(const std::string& name) {
  const std::optional<TLogLevel> level = LogLevelByName(name);
  // The level stays unchanged when the name is neither a level name nor a number.
  if (!level) throw EEngineError(Format("'%s' is not a valid integer value", name.c_str()));
  SetLogLevel(*level);
}

void TFFLogger::SetOnLog(TLogEvent handler) {
  std::lock_guard guard(HandlerLock);
  OnLog = std::move(handler);
}

bool TFFLogger::Passes(TLogLevel level) const {
  const TLogLevel current = Level.load();
  // A message passes when it is no more detailed than the current level. Verbose messages also
  // pass at every level except quiet, so at llError a llVerbose message is still delivered.
  return current >= level || (level == llVerbose && current != llQuiet);
}

void TFFLogger::Log(const void* sender, TLogLevel level, const std::string& message) {
  if (Passes(level)) Deliver(sender, CurrentThreadId(), level, message);
}

void TFFLogger::LogFmt(const void* sender, TLogLevel level, const char* format, ...) {
  if (!Passes(level)) return;
  va_list args;
  va_start(args, format);
  const std::string message = FormatV(format, args);
  va_end(args);
  Deliver(sender, CurrentThreadId(), level, message);
}

void TFFLogger::Deliver(const void* sender, std::uint32_t threadId, TLogLevel level,
                        const std::string& text) {
  // The handler is copied under the lock and called outside it, so a handler that calls SetOnLog
  // does not deadlock on HandlerLock.
  TLogEvent handler;
  {
    std::lock_guard guard(HandlerLock);
    handler = OnLog;
  }
  if (!handler) return;
  // The lambda captures its locals by reference, which stays valid only because the logging thread
  // waits for the call to finish.
  if (InMainThread.load() && !IsMainThread())
    CallInMainThread([&] { handler(sender, threadId, level, text); });
  else
    handler(sender, threadId, level, text);
}

void TFFLogger::InstallLibraryHook() {
  EngineAssert(FFLoader().IsLoaded(liUtil),
               "The log hook needs av_log_set_callback and av_log_set_level");
  // Installs the callback and then the threshold stored earlier, so a level set before loading
  // takes effect.
  ff::av_log_set_callback(LibraryCallback);
  ff::av_log_set_level(LibraryLogLevel.load());
}

void TFFLogger::LibraryLine(void* context, int libraryLevel, const char* format, va_list args) {
  const std::string text = FormatV(format, args);
  // The context prefix is added only by the first fragment of a line.
  if (PendingLine.empty())
    PendingLine = ContextPrefix(context) + text;
  else
    PendingLine += text;

  std::string::size_type feed;
  // One fragment may end several lines. Each line is delivered without its line feed, and text
  // after the last feed waits in PendingLine; for example, "a\nb" delivers "a" with its prefix and
  // keeps "b".
  while ((feed = PendingLine.find('\n')) != std::string::npos) {
    const std::string line = PendingLine.substr(0, feed);
    PendingLine.erase(0, feed + 1);
    // Every line completed here takes the level of the call that completed it.
    Deliver(this, CurrentThreadId(), LogLevelOfLibrary(libraryLevel), line);
  }
}

TFFLogger& GetLogger() {
  {
    std::lock_guard guard(InstanceLock);
    // A logger that already exists, including one the program created itself, is returned first.
    if (Instance) return *Instance;
  }
  // Created once and kept for the life of the process: library threads may log
  // until the very end.
  static TFFLogger* created = new TFFLogger();
  return *created;
}

}  // namespace quib
