// SPDX-License-Identifier: GPL-2.0-or-later
// Running the component's tasks: how many run at once, inline runs, the
// order and threads of the events, stopping, pausing, and handlers that
// stop or clear from inside.

#include <algorithm>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "engine/component/DEVevuzUZU.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/TextFormat.h"
#include "tests/component/ComponentTestSupport.h"
#include "tests/support/MediaReader.h"

namespace quib {
namespace {

using test::OutputName;
using test::SmallClip;

// A component that notes which tasks are between their first progress
// report and their termination, as the workers call its relays.
class TObservedComponent : public DEVevuzUZU {
public:
  // Peak size of Running so far, read under Lock because the workers change it from their own
  // threads.
  std::size_t MostRunning() const {
    std::lock_guard guard(Lock);
    return Most;
  }
  // Every running task waits at its pause gate.
  bool AllHeld() const {
    // False while no task is recorded, so it cannot hold before the first progress report or after
    // every recorded task terminated; otherwise each recorded task's PauseGate must report
    // Holding.
    std::lock_guard guard(Lock);
    return !Running.empty() &&
           std::all_of(Running.begin(), Running.end(), [](const TCustomFFmpeg* t) { return t->PauseGate.Holding(); });
  }

protected:
  // A set counts repeated reports from one task once, and the sender is inserted before the base
  // relay runs, so Most already includes it when any handler sees the report.
  void RelayProgress(TCustomFFmpeg& sender, const TReportValues& values) override {
    {
      std::lock_guard guard(Lock);
      Running.insert(&sender);
      Most = std::max(Most, Running.size());
    }
    // The lock is released before forwarding, so a handler that calls MostRunning or AllHeld does
    // not block on the non-recursive mutex this thread still holds.
    DEVevuzUZU::RelayProgress(sender, values);
  }

  void RelayTerminate(TCustomFFmpeg* sender) override {
    {
      std::lock_guard guard(Lock);
      // Erasing a sender that never sent progress leaves the set unchanged.
      Running.erase(sender);
    }
    DEVevuzUZU::RelayTerminate(sender);
  }

private:
  // Mutable so the const readers can lock it.
  mutable std::mutex Lock;
  std::set<const TCustomFFmpeg*> Running;  // guarded by Lock
  std::size_t Most = 0;                    // guarded by Lock
};

// Adds count tasks converting the clip, at the speed of playing it when
// realTime, each into an output of its own, with that many codec threads.
void AddTasks(DEVevuzUZU& component, int count, double seconds, bool realTime, const std::string& prefix,
              int threads = 1) {
  // Option lines are joined by newlines, e.g. realTime with threads 1 gives "re\nthreads=1", and
  // without realTime just "threads=1".
  const std::string options = Format("%sthreads=%d", realTime ? "re\n" : "", threads);
  // Task i writes prefix-i.mkv, e.g. parallel-0.mkv to parallel-4.mkv, encoding mpeg4 video and
  // mp2 audio.
  for (int i = 0; i < count; ++i)
    test::AddConversion(component, SmallClip(seconds), options, OutputName(Format("%s-%d.mkv", prefix.c_str(), i)),
                        "vcodec=mpeg4\nacodec=mp2");
}

// Keeps the recorder's arrival order; tests that do not depend on order sort the result.
std::vector<int> IndexesOf(const std::vector<TTerminateInfo>& events) {
  std::vector<int> indexes;
  for (const TTerminateInfo& info : events) indexes.push_back(info.TaskIndex);
  return indexes;
}

// Five one-second tasks played at real-time speed, so at least two of them overlap long enough for
// the running count to reach its cap.
TEST(RunControl, TwoAtATimeRunFiveTasksAndThenSendTheLastEvent) {
  TObservedComponent component;
  // Events then reach the handlers on the workers' threads, which the check on
  // TerminationsOnMainThread relies on.
  component.SetTriggerEventInMainThread(false);
  // 100 is the lowest interval the component stores (see the floor test), for frequent reports.
  component.SetProgressInterval(100);
  test::TEventRecorder events(component);
  AddTasks(component, 5, 1, true, "parallel");
  // The argument 2 caps how many tasks run at once, as the MostRunning checks expect.
  component.StartTask(2);
  ASSERT_TRUE(events.WaitForFinalEvent());

  // Together the two checks show the cap was kept and also reached.
  EXPECT_LE(component.MostRunning(), 2u);
  EXPECT_EQ(component.MostRunning(), 2u);
  std::vector<int> indexes = IndexesOf(events.Terminations());
  std::sort(indexes.begin(), indexes.end());
  // Two workers can finish in either order, so the indexes are compared sorted; each task must
  // appear once.
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 4}));
  for (const TTerminateInfo& info : events.Terminations()) {
    EXPECT_TRUE(info.Finished);
    EXPECT_FALSE(info.Exception) << info.ExceptionMsg;
  }
  // Not even the final event is delivered on the main thread once main-thread delivery is off.
  EXPECT_EQ(events.TerminationsOnMainThread(), 0);
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(test::ReadMedia(OutputName(Format("parallel-%d.mkv", i))).First(AVMEDIA_TYPE_VIDEO)->Frames, 25, 1);
}

// StartTask(0) runs the tasks inline, so nothing here waits or pumps.
TEST(RunControl, WithoutThreadsEveryTaskRunsBeforeStartTaskReturns) {
  DEVevuzUZU component;
  test::TEventRecorder events(component);
  AddTasks(component, 3, 1, false, "inline");
  // The last event's handler may free the tasks, even the one that reported.
  events.AfterTermination = [&](const TTerminateInfo& info) {
    // A negative TaskIndex marks the run's last event, which the recorder keeps apart from the
    // task terminations.
    if (info.TaskIndex < 0) component.ClearTasks();
  };
  component.StartTask(0);

  EXPECT_TRUE(events.FinalEventSent());
  // Inline tasks run one after another, so the order is exactly 0, 1, 2.
  EXPECT_EQ(IndexesOf(events.Terminations()), (std::vector<int>{0, 1, 2}));
  // Four is three task terminations plus the final event.
  EXPECT_EQ(events.TerminationsOnMainThread(), 4);
  EXPECT_EQ(events.ProgressOffMainThread(), 0);
  // The ClearTasks issued from the final handler took effect: the component is idle with an empty
  // list.
  EXPECT_FALSE(component.Working());
  EXPECT_EQ(component.TaskCount(), 0);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(test::ReadMedia(OutputName(Format("inline-%d.mkv", i))).First(AVMEDIA_TYPE_VIDEO)->Frames, 25);
}

TEST(RunControl, ProgressReachesTheMainThreadWhileItPumps) {
  DEVevuzUZU component;
  component.SetProgressInterval(100);
  test::TEventRecorder events(component);
  events.AfterProgress = [](const TProgressInfo& info) {
    EXPECT_EQ(info.TaskIndex, 0);
    // 1000000 is the one-second clip's total length; CurrentDuration counts in the same units.
    EXPECT_EQ(info.TotalDuration, 1000000);
    EXPECT_GE(info.CurrentDuration, 0);
  };
  AddTasks(component, 1, 1, true, "progress");
  // Main-thread delivery is on by default, so reports queue until WaitForFinalEvent pumps the
  // main-thread queue.
  component.StartTask(1);
  ASSERT_TRUE(events.WaitForFinalEvent());
  // A one-second real-time run with a 100 interval leaves room for several reports; three is the
  // floor checked.
  EXPECT_GE(events.ProgressCount(), 3);
  EXPECT_EQ(events.ProgressOffMainThread(), 0);
}

TEST(RunControl, StopWithWaitEndsRunningTasksAndTheWaitingOnesReportToo) {
  DEVevuzUZU component;
  component.SetProgressInterval(100);
  test::TEventRecorder events(component);
  // The last event's handler clears the tasks on its own thread while Stop may still walk them.
  events.AfterTermination = [&](const TTerminateInfo& info) {
    if (info.TaskIndex < 0) component.ClearTasks();
  };
  // Five four-second real-time tasks, two at a time, so when the first two have reported, tasks 0
  // and 1 are running and 2 to 4 are still waiting.
  AddTasks(component, 5, 4, true, "stopped");
  component.StartTask(2);
  // Waits until two distinct tasks sent progress, not merely two reports.
  ASSERT_TRUE(events.WaitForProgress(2));
  component.Stop(true);
  ASSERT_TRUE(events.WaitForFinalEvent());

  const std::vector<TTerminateInfo> ended = events.Terminations();
  std::vector<int> indexes = IndexesOf(ended);
  std::sort(indexes.begin(), indexes.end());
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 4}));
  for (const TTerminateInfo& info : ended) {
    EXPECT_FALSE(info.Finished) << info.TaskIndex;
    EXPECT_FALSE(info.Exception) << info.ExceptionMsg;
    // Only the two running tasks had started.
    EXPECT_EQ(info.Started, info.TaskIndex < 2) << info.TaskIndex;
  }
  EXPECT_EQ(events.TasksWithProgress(), (std::set<int>{0, 1}));
  // The stopped tasks' outputs are finished where they stopped.
  for (int i = 0; i < 2; ++i) {
    const test::TMediaReadout media = test::ReadMedia(OutputName(Format("stopped-%d.mkv", i)));
    EXPECT_GT(media.First(AVMEDIA_TYPE_VIDEO)->Frames, 0);
    // Four seconds at 25 frames would be 100 frames; fewer shows the task was cut short, more than
    // zero shows the partial output was still written.
    EXPECT_LT(media.First(AVMEDIA_TYPE_VIDEO)->Frames, 100);
  }
}

// Codec threads: one, and as many as the libraries choose.
constexpr int kThreadCounts[] = {1, 0};

TEST(RunControl, StopLetsAPausedTaskGoSoThatItCanEnd) {
  for (const int threads : kThreadCounts) {
    SCOPED_TRACE(Format("threads=%d", threads));
    // Matches the name AddTasks gives task 0 with the prefix "paused<threads>".
    const std::string output = OutputName(Format("paused%d-0.mkv", threads));
    TObservedComponent component;
    component.SetProgressInterval(100);
    test::TEventRecorder events(component);
    // A ten-second clip, so the task cannot end before the pause takes hold.
    AddTasks(component, 1, 10, true, Format("paused%d", threads), threads);
    component.StartTask(1);
    ASSERT_TRUE(events.WaitForProgress());
    component.Pause();
    // The held state is polled while the main-thread queue is pumped, for up to 60 seconds.
    ASSERT_TRUE(WaitPumping([&] { return component.AllHeld(); }, std::chrono::seconds(60)));
    // The held worker sends nothing new once the reports already queued arrived.
    ProcessMainThreadCalls();
    const int reports = events.ProgressCount();
    ProcessMainThreadCalls();
    EXPECT_EQ(events.ProgressCount(), reports);
    EXPECT_TRUE(component.AllHeld());

    // The task is held at its pause gate, so this waiting Stop returns only if Stop also releases
    // the gate.
    component.Stop(true);
    ASSERT_TRUE(events.WaitForFinalEvent());
    ASSERT_EQ(events.Terminations().size(), 1u);
    // A stopped task ends without Finished, though its output still has frames.
    EXPECT_FALSE(events.Terminations()[0].Finished);
    EXPECT_GT(test::ReadMedia(output).First(AVMEDIA_TYPE_VIDEO)->Frames, 0);
  }
}

// A two-second clip gives 50 frames; the exact count shows pausing neither dropped nor repeated
// frames.
TEST(RunControl, PauseAndResumeLetATaskFinish) {
  for (const int threads : kThreadCounts) {
    SCOPED_TRACE(Format("threads=%d", threads));
    TObservedComponent component;
    test::TEventRecorder events(component);
    AddTasks(component, 1, 2, true, Format("resumed%d", threads), threads);
    component.StartTask(1);
    ASSERT_TRUE(events.WaitForProgress());
    component.Pause();
    ASSERT_TRUE(WaitPumping([&] { return component.AllHeld(); }, std::chrono::seconds(60)));
    component.Resume();
    ASSERT_TRUE(events.WaitForFinalEvent());
    ASSERT_EQ(events.Terminations().size(), 1u);
    EXPECT_TRUE(events.Terminations()[0].Finished);
    EXPECT_EQ(test::ReadMedia(OutputName(Format("resumed%d-0.mkv", threads))).First(AVMEDIA_TYPE_VIDEO)->Frames, 50);
  }
}

// Decoders and encoders that work on several frames at once still hand every
// frame to the custom hook and the preview, once and in order.
TEST(RunControl, ThreadedCodecsKeepTheHookAndPreviewFrames) {
  // Results of one run, kept to compare runs with different thread counts.
  struct TOutcome {
    int HookCalls = 0;
    int Previews = 0;
    int Frames = 0;
    bool InOrder = true;
  };
  std::vector<TOutcome> outcomes;
  // Codec threads 1, library choice (0), and 3.
  for (const int threads : {1, 0, 3}) {
    SCOPED_TRACE(Format("threads=%d", threads));
    DEVevuzUZU component;
    component.SetPreview(true);
    component.SetPreviewBitmap(true);
    component.SetProgressInterval(50);
    test::TEventRecorder events(component);
    TOutcome outcome;
    // INT64_MIN lets the first PTS pass the ordering check.
    std::int64_t lastPts = INT64_MIN;
    component.SetOnCustomHook([&](TCustomDEVevuzUZU&, THookInfo* info) {
      ++outcome.HookCalls;
      // InOrder turns false at the first PTS not strictly above the previous one and stays false
      // after.
      outcome.InOrder = outcome.InOrder && info->PTS > lastPts;
      lastPts = info->PTS;
    });
    component.SetOnPreviewBitmap([&](TCustomDEVevuzUZU&, const TPreviewInfo&) { ++outcome.Previews; });
    TInputOptions input;
    input.ExtraOptions = Format("threads=%d", threads);
    ASSERT_EQ(component.AddTask(SmallClip(3), &input), 0) << component.LastErrMsg();
    TOutputOptions output;
    // The hook is called only for outputs that set CustomHook.
    output.CustomHook = true;
    output.ExtraOptions = "vcodec=mpeg4\nacodec=mp2";
    const std::string name = OutputName(Format("hooked-%d.mkv", threads));
    ASSERT_TRUE(component.SetOutputFile(0, name, &output)) << component.LastErrMsg();
    component.StartTask(1);
    ASSERT_TRUE(events.WaitForFinalEvent());
    ASSERT_EQ(events.Terminations().size(), 1u);
    EXPECT_TRUE(events.Terminations()[0].Finished) << events.Terminations()[0].ExceptionMsg;
    outcome.Frames = test::ReadMedia(name).First(AVMEDIA_TYPE_VIDEO)->Frames;
    EXPECT_TRUE(outcome.InOrder);
    EXPECT_GT(outcome.Previews, 0);
    outcomes.push_back(outcome);
  }
  for (const TOutcome& outcome : outcomes) {
    // Three seconds at 25 frames is 75 frames in every run, and each run's hook count must equal
    // the first run's.
    EXPECT_EQ(outcome.Frames, 75);
    EXPECT_EQ(outcome.HookCalls, outcomes[0].HookCalls);
  }
  // With one thread the hook runs exactly once per frame, 75 times.
  EXPECT_EQ(outcomes[0].HookCalls, 75);
}

TEST(RunControl, TasksThatCannotRunReportWhyAndTheOthersStillRun) {
  DEVevuzUZU component;
  test::TEventRecorder events(component);
  // Task 0 gets no output, so it fails when the run reaches it.
  ASSERT_EQ(component.AddTask(SmallClip(1)), 0);  // no output
  AddTasks(component, 1, 1, false, "after-failure");
  // One at a time, so the failing task 0 terminates before task 1 starts.
  component.StartTask(1);
  ASSERT_TRUE(events.WaitForFinalEvent());

  const std::vector<TTerminateInfo> ended = events.Terminations();
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[0].TaskIndex, 0);
  EXPECT_TRUE(ended[0].Exception);
  EXPECT_FALSE(ended[0].Finished);
  // The failure's text reaches ExceptionMsg, and task 1 still runs to its end.
  EXPECT_EQ(ended[0].ExceptionMsg, "At least one output file must be specified");
  EXPECT_EQ(ended[1].TaskIndex, 1);
  EXPECT_TRUE(ended[1].Finished);
  EXPECT_FALSE(ended[1].Exception);
}

TEST(RunControl, ARunWithoutTasksEndsAtOnce) {
  DEVevuzUZU component;
  test::TEventRecorder events(component);
  // With no tasks the run still sends its final event and no task terminations.
  component.StartTask(1);
  ASSERT_TRUE(events.WaitForFinalEvent());
  EXPECT_TRUE(events.Terminations().empty());
  // The list is cleared after the run ended; the test checks only that this returns without a
  // throw.
  component.ClearTasks();
}

// Handlers on the main thread hold their workers; a Stop with wait must not
// wait for them, neither from outside the handlers nor from inside one.
TEST(RunControl, StopWithWaitNeverDeadlocksOnEventsDeliveredToTheMainThread) {
  // First pass stops from the test body, second pass from inside a progress handler.
  for (const bool fromHandler : {false, true}) {
    SCOPED_TRACE(fromHandler ? "from a progress handler" : "from the main loop");
    DEVevuzUZU component;
    component.SetProgressInterval(100);
    test::TEventRecorder events(component);
    // Atomic flag so Stop is issued once however many reports arrive.
    std::atomic<bool> stopped{false};
    events.AfterProgress = [&](const TProgressInfo& info) {
      // Each report holds its worker for 20 ms, keeping main-thread events queued while Stop
      // waits.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // Stops on the first report of task 1, which is then blocked in this handler.
      if (fromHandler && info.TaskIndex == 1 && !stopped) {
        stopped = true;
        component.Stop(true);
      }
    };
    AddTasks(component, 3, 4, true, fromHandler ? "stop-inside" : "stop-outside");
    component.StartTask(2);
    ASSERT_TRUE(events.WaitForProgress(2));
    // From the main loop, once two tasks reported progress.
    if (!fromHandler) component.Stop(true);
    ASSERT_TRUE(events.WaitForFinalEvent());
    // All three tasks terminate, none finished: two were stopped mid-clip and task 2 never
    // started.
    EXPECT_EQ(events.Terminations().size(), 3u);
    for (const TTerminateInfo& info : events.Terminations()) EXPECT_FALSE(info.Finished);
  }
}

// The component's custom-hook relay, reached as a task's worker reaches it.
class THookComponent : public DEVevuzUZU {
public:
  using DEVevuzUZU::RelayCustomHook;
};

// Calls the relay directly from a plain thread, with a component that has no tasks.
TEST(RunControl, TheCustomHookRunsOnTheCallingThreadWithTheCanvasLocked) {
  THookComponent component;
  TBitmap24 bitmap(16, 8);
  std::thread::id handlerThread;
  bool canvasLocked = false;
  component.SetOnCustomHook([&](TCustomDEVevuzUZU&, THookInfo* info) {
    handlerThread = std::this_thread::get_id();
    // canvasLocked is true when try_lock fails; a successful try_lock is undone at once so the
    // canvas is left as the relay left it.
    canvasLocked = !info->Bitmap->Canvas().try_lock();
    if (!canvasLocked) info->Bitmap->Canvas().unlock();
    // The sender is a standalone TFFmpeg, so the relay reports index -1.
    EXPECT_EQ(info->TaskIndex, -1);  // the sender is no task of this component
    EXPECT_EQ(info->Bitmap, &bitmap);
    EXPECT_EQ(info->FrameNumber, 7);
    EXPECT_EQ(info->PTS, 280000);
    EXPECT_TRUE(info->Update);
    EXPECT_FALSE(info->StopHook);
    // Changed flags must come back through the relay's reference parameters, which the worker
    // checks.
    info->Update = false;
    info->StopHook = true;
  });

  TFFmpeg sender;
  std::thread::id workerThread;
  std::thread worker([&] {
    workerThread = std::this_thread::get_id();
    bool update = true, stopHook = false;
    component.RelayCustomHook(sender, bitmap, 7, 280000, update, stopHook);
    EXPECT_FALSE(update);
    EXPECT_TRUE(stopHook);
  });
  worker.join();
  // The handler ran on the calling worker thread, not on the main thread.
  EXPECT_EQ(handlerThread, workerThread);
  EXPECT_TRUE(canvasLocked);
}

}  // namespace
}  // namespace quib
