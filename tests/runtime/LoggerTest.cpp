// SPDX-License-Identifier: GPL-2.0-or-later
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// A library object as the libraries see one: an AVClass pointer first.
struct TLibraryObject {
  // av_log reads the AVClass pointer from the first member of the object it is given, so this
  // field must stay first.
  const AVClass* Class;
};
const char* ObjectName(void*) { return "quibtest"; }
// item_name returns the same text as class_name, which is what Prefix expects to see before the
// object's address.
const AVClass kTestClass = [] {
  AVClass c{};
  c.class_name = "quibtest";
  c.item_name = ObjectName;
  c.version = LIBAVUTIL_VERSION_INT;
  return c;
}();

struct TDelivered {
  const void* Sender;
  std::uint32_t ThreadId;
  TLogLevel Level;
  std::string Message;
  bool OnMainThread;
};

// Collects what the logger delivers; restores the logger afterwards.
class LoggerTest : public testing::Test {
protected:
  // Delivery is made synchronous on the logging thread, so each line is recorded before the log
  // call returns. The handler also notes whether it ran on the main thread.
  void SetUp() override {
    GetLogger().SetTriggerEventInMainThread(false);
    GetLogger().SetLogLevel(llInfo);
    GetLogger().SetOnLog([this](const void* sender, std::uint32_t thread, TLogLevel level, const std::string& text) {
      std::lock_guard guard(Lock);
      Lines.push_back({sender, thread, level, text, IsMainThread()});
    });
  }
  // The logger is shared by the whole process, so its handler, main-thread delivery and Info level
  // are put back for the next test.
  void TearDown() override {
    GetLogger().SetOnLog(nullptr);
    GetLogger().SetTriggerEventInMainThread(true);
    GetLogger().SetLogLevel(llInfo);
  }
  std::vector<std::string> Messages() {
    std::lock_guard guard(Lock);
    std::vector<std::string> texts;
    for (const auto& line : Lines) texts.push_back(line.Message);
    return texts;
  }
  // The address is printed as sixteen zero-padded upper-case hex digits after the class name,
  // inside brackets.
  std::string Prefix(const void* object) {
    return Format("[quibtest @ %016" PRIXPTR "]", reinterpret_cast<std::uintptr_t>(object));
  }

  std::mutex Lock;
  std::vector<TDelivered> Lines;  // guarded by Lock
  TLibraryObject Object{&kTestClass};
};

// Each named level pairs with the library's value, eight apart from Panic at 0 to Debug at 48, and
// the mapping must agree in both directions.
TEST(LogLevels, MapBothWays) {
  const struct {
    TLogLevel Level;
    int Library;
  } kPairs[] = {{llQuiet, -8}, {llPanic, 0},    {llFatal, 8},    {llError, 16},
                {llWarning, 24}, {llInfo, 32}, {llVerbose, 40}, {llDebug, 48}};
  for (const auto& pair : kPairs) {
    EXPECT_EQ(LibraryLevelOf(pair.Level), pair.Library);
    EXPECT_EQ(LogLevelOfLibrary(pair.Library), pair.Level);
  }
  const struct {
    int Library;
    TLogLevel Level;
  } kBetween[] = {{-16, llQuiet}, {-1, llPanic}, {47, llVerbose}, {56, llDebug}, {31, llWarning}};
  // These are values between the names. -16, below Quiet, still gives Quiet, and -1 gives Panic.
  // 31 and 47 fall to the name below them, and 56, above Debug, gives Debug.
  for (const auto& row : kBetween) EXPECT_EQ(LogLevelOfLibrary(row.Library), row.Level) << row.Library;
}

// Names match whatever their case, and numbers are read as library values, so "24" gives Warning.
TEST_F(LoggerTest, SetLevelByNameTakesNamesAndNumbers) {
  const struct {
    const char* Name;
    TLogLevel Level;
  } kCases[] = {{"Debug", llDebug}, {"QUIET", llQuiet}, {"24", llWarning}, {"-16", llQuiet}, {"verbose", llVerbose}};
  for (const auto& row : kCases) {
    GetLogger().SetLevelByName(row.Name);
    EXPECT_EQ(GetLogger().LogLevel(), row.Level) << row.Name;
  }
  // A rejected name or number throws EEngineError and leaves the level set here unchanged.
  GetLogger().SetLevelByName("error");
  EXPECT_THROW(GetLogger().SetLevelByName("loud"), EEngineError);
  EXPECT_THROW(GetLogger().SetLevelByName("12x"), EEngineError);
  EXPECT_EQ(GetLogger().LogLevel(), llError);
}

// At Error a Verbose engine message is still delivered while Info is not. At Quiet only Quiet
// messages pass.
TEST_F(LoggerTest, EngineMessagesPassByLevelWithVerboseAlwaysShownUnlessQuiet) {
  GetLogger().SetLogLevel(llError);
  GetLogger().Log(this, llVerbose, "verbose passes");
  GetLogger().Log(this, llInfo, "info does not");
  GetLogger().LogFmt(this, llError, "error %d passes", 7);
  GetLogger().SetLogLevel(llQuiet);
  GetLogger().Log(this, llQuiet, "quiet passes");
  GetLogger().Log(this, llVerbose, "verbose does not");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"verbose passes", "error 7 passes", "quiet passes"}));
  // Engine messages carry the caller as sender and the calling thread's id.
  EXPECT_EQ(Lines[0].Sender, this);
  EXPECT_EQ(Lines[0].ThreadId, CurrentThreadId());
  EXPECT_EQ(Lines[0].Level, llVerbose);
}

// Pieces without a newline are held until one arrives, and the prefix comes from the first piece.
// Text after a newline starts the next line, and the null object in the third call adds no prefix
// of its own.
TEST_F(LoggerTest, LibraryPartialLinesJoinWithOnePrefix) {
  ff::av_log(&Object, AV_LOG_WARNING, "first part, ");
  ff::av_log(&Object, AV_LOG_WARNING, "second part\nnext ");
  ff::av_log(nullptr, AV_LOG_WARNING, "line\n");
  EXPECT_EQ(Messages(), (std::vector<std::string>{Prefix(&Object) + "first part, second part", "next line"}));
  // Library lines name the logger itself as sender.
  EXPECT_EQ(Lines[0].Sender, &GetLogger());
  EXPECT_EQ(Lines[0].Level, llWarning);
}

// Quiet drops even a library panic. At Warning, library info is dropped and error is kept.
TEST_F(LoggerTest, LibraryLinesFollowTheLevel) {
  GetLogger().SetLogLevel(llQuiet);
  ff::av_log(&Object, AV_LOG_PANIC, "dropped\n");
  GetLogger().SetLogLevel(llWarning);
  ff::av_log(&Object, AV_LOG_INFO, "dropped\n");
  ff::av_log(&Object, AV_LOG_ERROR, "kept\n");
  EXPECT_EQ(Messages(), (std::vector<std::string>{Prefix(&Object) + "kept"}));
}

// Two threads write their lines in small pieces at the same time.
void WritePieces(TLibraryObject* object, char tag, int lines) {
  for (int i = 0; i < lines; ++i) {
    // Each line is five pieces and then a separate newline call, six av_log calls per line.
    for (int piece = 0; piece < 5; ++piece) ff::av_log(object, AV_LOG_INFO, "%c%d", tag, piece);
    ff::av_log(object, AV_LOG_INFO, "\n");
  }
}

// Each of the 400 lines must be exactly one thread's five pieces under that thread's own prefix,
// so partial text must be kept apart per thread.
TEST_F(LoggerTest, ThreadsInterleavingPartialLinesGetWholeLines) {
  TLibraryObject a{&kTestClass}, b{&kTestClass};
  std::thread first(WritePieces, &a, 'a', 200), second(WritePieces, &b, 'b', 200);
  first.join();
  second.join();
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 400u);
  for (const std::string& line : messages)
    EXPECT_TRUE(line == Prefix(&a) + "a0a1a2a3a4" || line == Prefix(&b) + "b0b1b2b3b4") << line;
}

// With main-thread delivery, the worker's Log and its one library line are handed to the main
// thread, which runs them while WaitPumping pumps. The thread id delivered is still the worker's.
TEST_F(LoggerTest, WorkerMessagesRunOnTheMainThreadWhenAsked) {
  GetLogger().SetTriggerEventInMainThread(true);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    GetLogger().Log(nullptr, llInfo, "from worker");
    WritePieces(&Object, 'w', 1);
    done = true;
  });
  EXPECT_TRUE(WaitPumping([&] { return done.load(); }, std::chrono::seconds(10)));
  worker.join();
  ASSERT_EQ(Lines.size(), 2u);
  for (const auto& line : Lines) {
    EXPECT_TRUE(line.OnMainThread);
    EXPECT_NE(line.ThreadId, CurrentThreadId());
  }
}

// GetLogger makes the one logger first, so constructing another must fail with this assertion
// text.
TEST_F(LoggerTest, OnlyOneLoggerMayExist) {
  GetLogger();
  try {
    TFFLogger second;
    FAIL() << "a second logger was made";
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "Allow creating only one instance of TFFLogger.");
  }
}

}  // namespace
}  // namespace quib
