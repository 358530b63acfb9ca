// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A conversion run, without windows: Prepare turns every ticked row of the
// task list into a task of the conversion component; the component's events
// then update the rows and the progress display, the frame renderer draws
// each item's effects, and after the last task the output folder opens or
// the computer shuts down, as asked.
//
// Threads. Prepare, the progress, preview and termination handling run on
// the main thread (the component delivers them there; a threaded run's
// termination is passed to the main thread here). The custom hook runs on
// the worker, which owns the renderer while a task runs and reads only the
// run's own copies of the items, so no window's rows are read off the main
// thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ConversionItem.h"
#include "app/core/DesktopActions.h"
#include "app/core/FormatChoices.h"
#include "app/core/FrameRenderer.h"
#include "app/core/OutputCheck.h"
#include "app/core/SettingsStore.h"
#include "app/core/UserPrompts.h"
#include "engine/component/DEVevuzUZU.h"

namespace quib {

// A row of the task list as the run sees it.
struct TTaskRow {
  TlvFilesRecord* Item;
  bool Ticked;
};

// What a run shows; the windows (or a command-line front end) implement it.
class TRunView {
public:
  virtual ~TRunView() = default;
  // The row's "Progress" cell ("42%", "100%").
  virtual void ShowRowProgress(int row, const std::string& text) = 0;
  // The progress display: percent (-1 when the length is not known) and its labels.
  virtual void ShowProgress(int row, int percent, const std::string& elapsed, const std::string& length,
                            const std::string& size, const std::string& counter, const std::string& caption) = 0;
  // The media time a task converted and its length (µs), just before its ShowProgress.
  virtual void ShowConverted(int, std::int64_t, std::int64_t) {}
  virtual void ShowPreview(const TBitmap24& bitmap) = 0;
  // A row that could not become a task, with the reason.
  virtual void RowSkipped(int row, const std::string& reason) = 0;
  // A task ended: finished (its output was read back and holds what it
  // should), stopped (not finished, no error) or failed.
  virtual void TaskEnded(int row, const std::string& destination, bool finished, const std::string& error) = 0;
  // The run was stopped before the task's turn came: nothing of it was
  // converted and no file of it is left. Shown as a stop unless the view
  // tells it apart.
  virtual void TaskNotStarted(int row, const std::string& destination) { TaskEnded(row, destination, false, {}); }
  // Every task reported and the tasks were cleared.
  virtual void RunEnded() = 0;
  // The choices of the progress display for the end of the run.
  virtual bool OpenFolderAfterRun() const = 0;
  virtual bool ShutDownAfterRun() const = 0;
};

class TRunControl {
public:
  TRunControl(DEVevuzUZU& component, const TSettingsStore& settings, TUserPrompts& prompts,
              TDesktopActions& desktop, TRunView& view);
  ~TRunControl();
  TRunControl(const TRunControl&) = delete;
  TRunControl& operator=(const TRunControl&) = delete;

  // Builds a task for every ticked row, in order, for the format of the given
  // code, writing into outputFolder (empty: the settings' output folder,
  // created when missing). Rows whose file cannot be opened, or is not a
  // regular file, are reported through the view and left out. False when no
  // task could be made. Each finished output is read back before it is
  // reported finished.
  bool Prepare(std::vector<TTaskRow>& rows, int formatCode, const std::string& outputFolder = {});
  // The same with the format's choices as given (one run's own choices).
  bool Prepare(std::vector<TTaskRow>& rows, const TFormatChoices& choices, const std::string& outputFolder = {});
  // Entry i is the row of task i.
  const std::vector<int>& TaskRows() const { return Rows; }
  // Codec threads of every task of the next Prepare, instead of the settings' choice.
  void SetThreadCount(int count) { ThreadCount = count; }

private:
  void Progress(const TProgressInfo& info);
  void Terminate(const TTerminateInfo& info);
  void CustomHook(THookInfo& info);
  bool AddRowTask(int row, TlvFilesRecord& item, const TFormatChoices& choices, const std::string& folder);
  // Adds the task and creates its file under a free name; when another program
  // took the chosen name meanwhile, the next free one is tried. The destination,
  // or empty with the reason in error.
  std::string AddTaskUnderFreeName(const std::string& source, const TInputOptions& input, TOutputOptions& output,
                                   const std::string& folder, const std::string& sourceName,
                                   const std::string& suffix, std::string& error);
  bool HasTask(int task) const { return task >= 0 && task < static_cast<int>(Rows.size()); }

  DEVevuzUZU& Component;
  const TSettingsStore& Settings;
  TUserPrompts& Prompts;
  TDesktopActions& Desktop;
  TRunView& View;
  // Written by Prepare on the main thread before the run starts; read-only while it runs.
  std::vector<int> Rows;                     // by task: its row
  std::vector<TlvFilesRecord> Items;         // by task: its row's item as the run was prepared
  std::vector<std::string> Destinations;     // by task
  std::vector<TExpectedOutput> Expected;     // by task: what its output must hold
  // By task: the highest percentage shown. Written by the progress event on the main thread.
  std::vector<int> ShownPercents;
  std::string Folder;                        // where the run writes
  std::optional<int> ThreadCount;            // main thread; unset: the settings' choice
  TFrameRenderer Renderer;                   // the workers', one at a time: the component serializes its hook
};

}  // namespace quib
