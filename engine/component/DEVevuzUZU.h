// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The conversion component: a list of tasks (one transcoder each, with its
// inputs and outputs opened) that it runs on worker threads or on the
// caller's thread, reporting progress, custom-hook frames, preview bitmaps
// and each task's end as events.
//
// Threads. Task operations (AddTask ... ClearTasks, StartTask) belong to the
// application's main thread and are refused while a run is in progress.
// Pause, Resume and Stop may come from any thread. During a run the workers
// call the relays below; each kind of event is serialized by a lock of its
// own, so the one record of that kind is not overwritten while a handler
// reads it:
// - OnProgress and OnPreviewBitmap run on the main thread through the
//   main-thread call queue while TriggerEventInMainThread is set (the worker
//   waits for them), otherwise on the worker;
// - OnCustomHook always runs on the worker, with the bitmap's canvas locked;
// - OnTerminate of a threaded run runs on a short-lived thread of its own,
//   in the order the tasks ended, so it may clear the tasks; in a run that is
//   not threaded it runs on the thread that ended the task.
// After every task reported, a last OnTerminate with TaskIndex -1 follows;
// from then on ClearTasks is allowed, and it is the only way back to idle.
//
// Records handed to handlers belong to the component and are valid only
// during the handler.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/component/FFmpegList.h"
#include "engine/component/TaskOptions.h"
#include "engine/runtime/FFBaseComponent.h"
#include "engine/runtime/ManualResetEvent.h"
#include "engine/runtime/ThreadPriority.h"
#include "engine/transcoder/FrameHooks.h"

namespace quib {

struct TProgressInfo {
  int TaskIndex;
  int FileIndex;                 // input read last; -1 in a task's final report
  int FrameNumber;               // frames of the first video output; -1 without one
  int FPS;                       // since the run started; 0 in the first second; -1 without video
  float Quality;                 // lambda / 118; -1 when copying or without video
  float BitRate;                 // kbit/s so far
  std::int64_t CurrentSize;      // bytes written
  std::int64_t CurrentDuration;  // µs reached in the output
  std::int64_t TotalDuration;    // µs expected; -1 when it cannot be told
};

struct TTerminateInfo {
  int TaskIndex;                 // -1 in the last event of a run
  bool Finished;                 // ran to its end without a stop request
  bool Exception;                // an error ended or prevented the task
  std::string ExceptionMsg;
  bool Started = true;           // false: stopped before its turn came, nothing was converted
};

class TCustomDEVevuzUZU;

using TProgressEvent = std::function<void(TCustomDEVevuzUZU& sender, TProgressInfo* info)>;
using TTerminateEvent = std::function<void(TCustomDEVevuzUZU& sender, const TTerminateInfo& info)>;
using TCustomHookEvent = std::function<void(TCustomDEVevuzUZU& sender, THookInfo* info)>;
using TPreviewBitmapEvent = std::function<void(TCustomDEVevuzUZU& sender, const TPreviewInfo& info)>;

class TCustomDEVevuzUZU : public TFFBaseComponent {
public:
  TCustomDEVevuzUZU();
  // Stops a run and waits for it, then frees the tasks.
  ~TCustomDEVevuzUZU() override;

  std::string About;  // descriptive only
  static std::string Version() { return "3.3"; }

  // -- Task list. Failures of a task return -1 or false and leave their text
  // in LastErrMsg; an index outside the list raises EListError; while
  // working the operations raise EEngineError "Cannot <name> while working.".

  // The new task's index. A given record gets the file name when it has none.
  int AddTask(const std::string& fileName, TInputOptions* options = nullptr);
  // Opens one more input for the task (joined outputs take every input in turn).
  bool AddInput(int taskIndex, const std::string& fileName, TInputOptions* options = nullptr);
  // Creates one more output of the task; a given record gets the file name
  // when it has none.
  bool SetOutputFile(int taskIndex, const std::string& fileName, TOutputOptions* options = nullptr);
  void RemoveTask(int taskIndex);
  // Allowed when idle and once a run sent its last event.
  void ClearTasks();
  int TaskCount() const { return Tasks.Count(); }
  // The prober of an opened input of a task; null for an index without input.
  TAVProbe* TaskProbe(int taskIndex, int inputIndex);
  bool LoadLibraries(const std::string& folder);
  std::string LastErrMsg() const;

  // -- Run control.

  // Runs every task: up to maxParallel at once on worker threads, each that
  // ends starting the next; 0 runs them one after another on this thread
  // before returning.
  void StartTask(int maxParallel);
  void Pause();
  void Resume();
  // Starts no more tasks and stops the running ones; tasks that never started
  // report too. With wait, returns once every task has ended, running
  // main-thread calls meanwhile on the main thread (a threaded run's
  // termination events may still be on their way then). Called from inside one
  // of this component's event handlers (other than the termination handler
  // of a threaded run) it cannot wait, since the task that raised the event
  // waits for the handler: it asks the tasks to stop and returns.
  void Stop(bool wait);
  // A run was started and the tasks were not cleared since.
  bool Working() const { return FWorking.load(); }
  // The run's last event was sent.
  bool AllDone() const { return FAllDone.load(); }

protected:
  // -- Properties, published by DEVevuzUZU.
  bool Preview() const { return FPreview.load(); }
  void SetPreview(bool value);
  bool PreviewBitmap() const { return FPreviewBitmap.load(); }
  void SetPreviewBitmap(bool value);
  int ProgressInterval() const { return FProgressInterval.load(); }
  // Milliseconds; 100 or less is stored as 100.
  void SetProgressInterval(int value);
  TThreadPriority ThreadPriority() const { return FThreadPriority.load(); }
  void SetThreadPriority(TThreadPriority value) { FThreadPriority = value; }
  bool TriggerEventInMainThread() const { return FTriggerEventInMainThread.load(); }
  void SetTriggerEventInMainThread(bool value) { FTriggerEventInMainThread = value; }

  void SetOnProgress(TProgressEvent handler);
  void SetOnTerminate(TTerminateEvent handler);
  void SetOnCustomHook(TCustomHookEvent handler);
  void SetOnPreviewBitmap(TPreviewBitmapEvent handler);

  // -- The relays the tasks call, from their workers (the termination relay
  // also from the caller's thread of a run that is not threaded, and from
  // the thread that terminates a task stopped before it started).
  virtual void RelayCustomHook(TCustomFFmpeg& sender, TBitmap24& bitmap, int frameNumber, std::int64_t pts,
                               bool& update, bool& stopHook);
  virtual void RelayPreviewBitmap(TCustomFFmpeg& sender, TBitmap24& bitmap, std::int64_t pts, int frameNumber);
  virtual void RelayProgress(TCustomFFmpeg& sender, const TReportValues& values);
  // A null sender sends the run's last event at once.
  virtual void RelayTerminate(TCustomFFmpeg* sender);

private:
  class TTerminateRelayThread;

  // Task list
  void RefuseWhileWorking(const char* operation) const;
  void SetLastErrMsg(const std::string& text);
  bool OpenTaskInput(TFFmpeg& task, const std::string& fileName, TInputOptions* options);
  void ConnectRunHandlers(TFFmpeg& task);
  void ChangePreviewFlags(int flag, bool on);

  // Runs
  bool StartNextTask();
  void SendFinalEvent();
  void DeliverTermination(const TTerminateEvent& handler);
  static void CallTerminateHandler(TCustomDEVevuzUZU& sender, const TTerminateEvent& handler,
                                   const TTerminateInfo& info);
  void ReapTerminateThreads();
  void WaitForTerminateThreads();
  // Runs the handler where the event's delivery rule says, marked as one of
  // this component's events on the thread that runs it.
  void DeliverToHandler(const std::function<void()>& call);
  void RunMarked(const std::function<void()>& call);
  bool InsideOwnEvent() const;

  template <typename THandler>
  THandler HandlerOf(const THandler& handler) const {
    std::lock_guard guard(HandlerLock);
    return handler;
  }
  template <typename THandler>
  void SetHandler(THandler& field, THandler handler) {
    std::lock_guard guard(HandlerLock);
    field = std::move(handler);
  }

  // Changed by the task operations while no task runs (ClearTasks also from
  // the last event's handler); read by the relays during a run.
  TFFmpegList Tasks;
  const int VerboseLevel = 1;    // option "v" of every new task

  std::atomic<bool> FPreview{false};
  std::atomic<bool> FPreviewBitmap{false};
  std::atomic<int> FProgressInterval{500};
  std::atomic<TThreadPriority> FThreadPriority{tpNormal};
  std::atomic<bool> FTriggerEventInMainThread{true};

  mutable std::mutex ErrorLock;
  std::string LastErrorText;     // guarded by ErrorLock

  mutable std::mutex HandlerLock;
  // -- The handlers are guarded by HandlerLock; relays run copies.
  TProgressEvent OnProgressHandler;
  TTerminateEvent OnTerminateHandler;
  TCustomHookEvent OnCustomHookHandler;
  TPreviewBitmapEvent OnPreviewBitmapHandler;
  // --

  std::mutex CustomHookSection;
  THookInfo HookInfo{};          // guarded by CustomHookSection
  std::mutex PreviewSection;
  TPreviewInfo PreviewInfo{};    // guarded by PreviewSection
  std::mutex ProgressSection;
  TProgressInfo ProgressInfo{};  // guarded by ProgressSection

  // Entered again by a task that ends while it starts (a run that is not
  // threaded delivers on the thread that holds it).
  std::recursive_mutex TerminateSection;
  // -- The following fields are guarded by TerminateSection; the flags may be read anywhere.
  TTerminateInfo TerminateInfo{};
  int FinishedCount = 0;         // tasks that reported in this run
  int NextTaskIndex = -1;        // next task to start; -1 when idle
  // Tasks not yet started. Stop zeroes it without the section (it may be
  // held by a thread that waits for the main thread); taking a task is a
  // compare-and-swap, so none starts after that.
  std::atomic<int> TasksToStart{0};
  std::atomic<bool> FAllDone{false};
  std::atomic<bool> Threaded{false};
  std::atomic<bool> FWorking{false};
  // --

  std::mutex TerminateThreadsLock;
  // -- The following fields are guarded by TerminateThreadsLock.
  std::vector<std::unique_ptr<TTerminateRelayThread>> TerminateThreads;
  // Set when the latest termination delivery is done; the next one waits for it.
  std::shared_ptr<TManualResetEvent> LastDelivery;
  // --
};

// The component as applications place it: every property and event published.
class DEVevuzUZU : public TCustomDEVevuzUZU {
public:
  using TCustomDEVevuzUZU::Preview;
  using TCustomDEVevuzUZU::SetPreview;
  using TCustomDEVevuzUZU::PreviewBitmap;
  using TCustomDEVevuzUZU::SetPreviewBitmap;
  using TCustomDEVevuzUZU::ProgressInterval;
  using TCustomDEVevuzUZU::SetProgressInterval;
  using TCustomDEVevuzUZU::ThreadPriority;
  using TCustomDEVevuzUZU::SetThreadPriority;
  using TCustomDEVevuzUZU::TriggerEventInMainThread;
  using TCustomDEVevuzUZU::SetTriggerEventInMainThread;
  using TCustomDEVevuzUZU::SetOnProgress;
  using TCustomDEVevuzUZU::SetOnTerminate;
  using TCustomDEVevuzUZU::SetOnCustomHook;
  using TCustomDEVevuzUZU::SetOnPreviewBitmap;
};

}  // namespace quib
