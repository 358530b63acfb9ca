// SPDX-License-Identifier: GPL-2.0-or-later
// The component's task list: adding tasks and inputs, removing and clearing
// them, their probers, the libraries, and the properties every task takes.

#include "engine/component/DEVevuzUZU.h"
#include "engine/component/TerminateRelayThread.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/TextFormat.h"

namespace quib {

TCustomDEVevuzUZU::TCustomDEVevuzUZU() = default;

TCustomDEVevuzUZU::~TCustomDEVevuzUZU() {
  // A run still in progress is stopped first.
  if (Working() && !AllDone()) Stop(true);
  // The tasks' threads call the relays: they end while everything is here.
  for (const auto& task : Tasks.Snapshot()) task->EndThreads();
  // Relay threads are waited for only after the task threads have ended, so no new relay thread
  // can appear afterwards.
  WaitForTerminateThreads();
  // A relay may still be on its way out of a section.
  for (std::mutex* section : {&CustomHookSection, &PreviewSection, &ProgressSection})
    std::lock_guard guard(*section);
  // TerminateSection is taken last, for the same reason as the other sections.
  std::lock_guard guard(TerminateSection);
}

void TCustomDEVevuzUZU::RefuseWhileWorking(const char* operation) const {
  // Refusal is an exception, unlike an input or output that fails to open, which returns false
  // with LastErrMsg set.
  if (Working()) throw EEngineError(Format("Cannot %s while working.", operation));
}

void TCustomDEVevuzUZU::SetLastErrMsg(const std::string& text) {
  // Any thread may set or read the error text, so both sides go through ErrorLock.
  std::lock_guard guard(ErrorLock);
  LastErrorText = text;
}

std::string TCustomDEVevuzUZU::LastErrMsg() const {
  std::lock_guard guard(ErrorLock);
  return LastErrorText;
}

int TCustomDEVevuzUZU::AddTask(const std::string& fileName, TInputOptions* options) {
  RefuseWhileWorking("AddTask");
  try {
    // The task is shared, so the list and any snapshots keep it alive.
    auto task = std::make_shared<TFFmpeg>();
    task->InitContext();
    // Verbosity, preview flags and the preview relay are set before the input opens.
    task->ParseOption("v", std::to_string(VerboseLevel));
    task->SetPreviewFlags((Preview() ? pfPreview : 0) | (PreviewBitmap() ? pfPreviewBitmap : 0));
    task->OnPreviewBitmap = [this](TCustomFFmpeg& sender, TBitmap24& bitmap, std::int64_t pts, int frameNumber) {
      RelayPreviewBitmap(sender, bitmap, pts, frameNumber);
    };
    // When the input fails to open, the new task is dropped and -1 is returned with LastErrMsg
    // set. An exception from an option also gives -1.
    if (!OpenTaskInput(*task, fileName, options)) return -1;
    // The progress and terminate relays are connected only once the input is open.
    ConnectRunHandlers(*task);
    return Tasks.Add(std::move(task));
  } catch (const std::exception& e) {
    SetLastErrMsg(e.what());
    return -1;
  }
}

bool TCustomDEVevuzUZU::AddInput(int taskIndex, const std::string& fileName, TInputOptions* options) {
  RefuseWhileWorking("AddInput");
  // At throws for a bad task index outside the try block, so that error reaches the caller.
  TFFmpeg& task = Tasks.At(taskIndex);
  try {
    return OpenTaskInput(task, fileName, options);
  } catch (const std::exception& e) {
    SetLastErrMsg(e.what());
    return false;
  }
}

// Applies the input's record and opens it; false with LastErrMsg set when
// the input cannot be opened. Raises on an invalid option.
bool TCustomDEVevuzUZU::OpenTaskInput(TFFmpeg& task, const std::string& fileName, TInputOptions* options) {
  // The slot is the index the new input will take; its prober is made once the input is open.
  const int slot = task.InputFileCount();
  if (slot >= MaxFiles) {
    SetLastErrMsg(Format("max input files %d reached", MaxFiles));
    return false;
  }
  if (options) {
    // The caller's record is filled in with the file name when its own name is empty.
    if (options->FileName.empty()) options->FileName = fileName;
    // The option list is parsed before the record's fields, so where both set the same thing, the
    // fields take effect.
    task.ParseOptions(options->ExtraOptions, true);
    if (!options->ForceFormat.empty()) task.ParseOption("f", options->ForceFormat);
    if (options->StartTime != kNoTime) task.Settings.StartTime = options->StartTime;
    if (options->ProgramId >= 0) task.Settings.ProgramId = options->ProgramId;
  }
  if (!task.OpenInputFile(fileName)) {
    SetLastErrMsg(task.LastErrorMessage);
    return false;
  }
  task.InputProbe(slot);
  return true;
}

void TCustomDEVevuzUZU::ConnectRunHandlers(TFFmpeg& task) {
  // The progress relay captures the task's address and reports that task, not a sender.
  task.OnProgress = [this, job = &task](const TReportValues& values) { RelayProgress(*job, values); };
  task.OnTerminate = [this](TCustomFFmpeg* sender) { RelayTerminate(sender); };
}

void TCustomDEVevuzUZU::RemoveTask(int taskIndex) {
  RefuseWhileWorking("RemoveTask");
  // An index outside the list raises EListError from Delete.
  Tasks.Delete(taskIndex);
}

void TCustomDEVevuzUZU::ClearTasks() {
  // Clearing is allowed once the run is all done, even while still working. This is why
  // SendFinalEvent sets FAllDone before calling the handler.
  if (Working() && !AllDone()) throw EEngineError("Cannot ClearTasks while working.");
  TFFmpegList::TTasks released;
  {
    // The counters are reset under TerminateSection, so RelayTerminate never sees the tasks gone
    // partway through its count.
    std::lock_guard guard(TerminateSection);
    released = Tasks.TakeAll();
    FinishedCount = 0;
    NextTaskIndex = -1;
    TasksToStart = 0;
    FAllDone = false;
    Threaded = false;
    FWorking = false;
  }
  SetLastErrMsg({});
  // Relay threads are reaped after the section has been released.
  ReapTerminateThreads();
  // Each task ends its threads as it goes; outside the section, which they may need.
  released.clear();
}

TAVProbe* TCustomDEVevuzUZU::TaskProbe(int taskIndex, int inputIndex) {
  // Returns null for an input index without an input; At throws for a bad task index.
  return Tasks.At(taskIndex).InputProbe(inputIndex);
}

bool TCustomDEVevuzUZU::LoadLibraries(const std::string& folder) {
  FFLoader().LibraryPath = folder;
  if (FFLoader().LoadLibraries(ConverterLibraries)) return true;
  // On failure, the loader's error becomes LastErrMsg.
  SetLastErrMsg(FFLoader().LastError());
  return false;
}

void TCustomDEVevuzUZU::SetPreview(bool value) {
  FPreview = value;
  ChangePreviewFlags(pfPreview, value);
}

void TCustomDEVevuzUZU::SetPreviewBitmap(bool value) {
  FPreviewBitmap = value;
  ChangePreviewFlags(pfPreviewBitmap, value);
}

void TCustomDEVevuzUZU::ChangePreviewFlags(int flag, bool on) {
  // Applies to the tasks already in the list through a snapshot; AddTask reads the properties for
  // new tasks.
  for (const auto& task : Tasks.Snapshot()) {
    const int flags = task->PreviewFlags();
    task->SetPreviewFlags(on ? flags | flag : flags & ~flag);
  }
}

// The interval is at least 100: 50 becomes 100, while 250 stays 250.
void TCustomDEVevuzUZU::SetProgressInterval(int value) { FProgressInterval = value <= 100 ? 100 : value; }

void TCustomDEVevuzUZU::SetOnProgress(TProgressEvent handler) { SetHandler(OnProgressHandler, std::move(handler)); }

void TCustomDEVevuzUZU::SetOnTerminate(TTerminateEvent handler) { SetHandler(OnTerminateHandler, std::move(handler)); }

void TCustomDEVevuzUZU::SetOnCustomHook(TCustomHookEvent handler) { SetHandler(OnCustomHookHandler, std::move(handler)); }

void TCustomDEVevuzUZU::SetOnPreviewBitmap(TPreviewBitmapEvent handler) {
  SetHandler(OnPreviewBitmapHandler, std::move(handler));
}

}  // namespace quib
