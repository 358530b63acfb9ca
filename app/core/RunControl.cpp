// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/RunControl.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

extern "C" {
#include <libavutil/error.h>
}

#include "app/core/ConversionOptions.h"
#include "app/core/DestinationName.h"
#include "app/core/FolderChecks.h"
#include "app/core/ProgressText.h"
#include "app/core/SourceFacts.h"
#include "engine/probe/AVProbe.h"
#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/LocalFiles.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/PathUtils.h"

namespace quib {
namespace {

// A worker-thread priority from the settings: 0 idle, 1 normal, 2 lower, 3 lowest.
void ApplyPriority(DEVevuzUZU& component, int priority) {
  // Priority 2 maps to tpLower; a value outside 0 to 3 leaves the component's thread priority as
  // it was.
  static const TThreadPriority kPriorities[] = {tpIdle, tpNormal, tpLower, tpLowest};
  if (priority >= 0 && priority <= 3) component.SetThreadPriority(kPriorities[priority]);
}

// Names another program may take between choosing and creating, one after another.
constexpr int kNameAttempts = 100;

// Adds "name=value" as a line of an option list.
void AddOptionLine(std::string& list, const std::string& name, const std::string& value) {
  // The first pair has no leading newline: "threads=4", then "threads=4\nx=1".
  list += (list.empty() ? "" : "\n") + name + "=" + value;
}

// A demuxer named by a prober ("mov,mp4,m4a,...") as the input's forced format: its first name.
std::string DemuxerName(const std::string& formatName) { return formatName.substr(0, formatName.find(',')); }

// A task stopped before its turn leaves the empty file its setup created.
void RemoveUnwrittenFile(const std::string& file) {
  // A file that already holds bytes is left in place.
  if (FileSizeOf(file) == 0) std::remove(file.c_str());
}

}  // namespace

TRunControl::TRunControl(DEVevuzUZU& component, const TSettingsStore& settings, TUserPrompts& prompts,
                         TDesktopActions& desktop, TRunView& view)
    : Component(component), Settings(settings), Prompts(prompts), Desktop(desktop), View(view) {
  // The handlers capture this, so the destructor removes them; the termination info is captured by
  // value for the main-thread call, which may run after the event returns.
  Component.SetOnProgress([this](TCustomDEVevuzUZU&, TProgressInfo* info) { Progress(*info); });
  Component.SetOnPreviewBitmap([this](TCustomDEVevuzUZU&, const TPreviewInfo& info) {
    // A missing bitmap or one of zero width or height is not shown.
    if (info.Bitmap && info.Bitmap->Width() > 0 && info.Bitmap->Height() > 0) View.ShowPreview(*info.Bitmap);
  });
  Component.SetOnTerminate([this](TCustomDEVevuzUZU&, const TTerminateInfo& info) {
    CallInMainThread([this, info] { Terminate(info); });
  });
  Component.SetOnCustomHook([this](TCustomDEVevuzUZU&, THookInfo* info) { CustomHook(*info); });
}

TRunControl::~TRunControl() {
  Component.SetOnCustomHook(nullptr);
  Component.SetOnProgress(nullptr);
  Component.SetOnTerminate(nullptr);
  Component.SetOnPreviewBitmap(nullptr);
}

bool TRunControl::Prepare(std::vector<TTaskRow>& rows, int formatCode, const std::string& outputFolder) {
  return Prepare(rows, ReadFormatChoices(Settings, formatCode), outputFolder);
}

bool TRunControl::Prepare(std::vector<TTaskRow>& rows, const TFormatChoices& choices,
                          const std::string& outputFolder) {
  // The per-task vectors are cleared before the ticked-row check, so a call with nothing ticked
  // leaves no earlier task data, while the component's tasks are cleared only after it.
  ApplyPriority(Component, Settings.Priority());
  Rows.clear();
  Items.clear();
  Destinations.clear();
  Expected.clear();
  ShownPercents.clear();
  if (std::none_of(rows.begin(), rows.end(), [](const TTaskRow& row) { return row.Ticked; })) return false;
  Component.ClearTasks();
  Component.SetPreview(true);
  // A relative folder from the settings file would make names with ":" look like URLs.
  Folder = AbsoluteFileName(outputFolder.empty() ? PrepareOutputFolder(Settings, ofConverted, Prompts) : outputFolder);
  // Rows, Items and ShownPercents grow here and Destinations and Expected in AddRowTask, only on
  // success, so entry i of each belongs to component task i: a row that fails adds no task.
  for (std::size_t row = 0; row < rows.size(); ++row)
    if (rows[row].Ticked && AddRowTask(static_cast<int>(row), *rows[row].Item, choices, Folder)) {
      Rows.push_back(static_cast<int>(row));
      Items.push_back(*rows[row].Item);
      ShownPercents.push_back(-1);
    }
  return !Rows.empty();
}

// One row's task; false (reported to the view) when its file no longer opens.
bool TRunControl::AddRowTask(int row, TlvFilesRecord& item, const TFormatChoices& choices,
                             const std::string& folder) {
  // Special files are reported before any probing opens them.
  if (const std::string kind = SpecialFileKind(item.SourceFile); !kind.empty()) {
    View.RowSkipped(row, NotRegularFileMessage(kind));
    return false;
  }
  TAVProbe probe;
  if (!probe.LoadFile(item.SourceFile)) {
    View.RowSkipped(row, probe.LastErrMsg());
    return false;
  }
  TInputOptions input;
  input.FileName = item.SourceFile;
  // The input is forced to the demuxer the probe found, e.g. "mov" from "mov,mp4,m4a".
  input.ForceFormat = DemuxerName(probe.FormatName());
  // A trim start of 0 is still set; a negative one means none.
  if (item.TrimStart >= 0) input.StartTime = item.TrimStart;
  // This writes the zoom into the caller's row item too; the run's copy in Items is taken after,
  // so it holds the zoom.
  item.ZoomMode = choices.Zoom;
  TOutputOptions output;
  // Crop fields are set only when some edge is positive.
  if (item.CropTop > 0 || item.CropBottom > 0 || item.CropLeft > 0 || item.CropRight > 0) {
    output.CropTop = item.CropTop;
    output.CropBottom = item.CropBottom;
    output.CropLeft = item.CropLeft;
    output.CropRight = item.CropRight;
  }
  if (item.TrimLength > 0) output.RecordingTime = item.TrimLength;
  BuildConversionOptions(choices, item, SourceFactsOf(probe), Prompts, output, input);
  // Read from the probe before it is closed below.
  const TExpectedOutput expected = ExpectedOutputOf(probe, input, output);
  // The count from SetThreadCount wins over the settings.
  AddOptionLine(input.ExtraOptions, "threads", std::to_string(ThreadCount.value_or(Settings.Threads())));
  const std::string sourceName = probe.FileName();
  probe.CloseFile();
  // Only items that need drawing get the worker hook.
  output.CustomHook = NeedsFrameRendering(item);
  std::string error;
  const std::string destination =
      AddTaskUnderFreeName(item.SourceFile, input, output, folder, sourceName, "." + choices.FileExt, error);
  if (destination.empty()) {
    View.RowSkipped(row, error);
    return false;
  }
  Destinations.push_back(destination);
  Expected.push_back(expected);
  return true;
}

// The file is created with the task, so the name is held from then on.
std::string TRunControl::AddTaskUnderFreeName(const std::string& source, const TInputOptions& input,
                                              TOutputOptions& output, const std::string& folder,
                                              const std::string& sourceName, const std::string& suffix,
                                              std::string& error) {
  // Creating the file new makes a name taken since it was chosen fail with EEXIST.
  output.CreateNew = true;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string destination = MakeDestinationName(folder, sourceName, suffix);
    output.FileName = destination;
    // Each attempt hands the component its own copy, so every attempt starts from the caller's
    // input.
    TInputOptions taskInput = input;
    const int task = Component.AddTask(source, &taskInput);
    if (task < 0) {
      error = Component.LastErrMsg();
      return {};
    }
    if (Component.SetOutputFile(task, destination, &output)) return destination;
    error = Component.LastErrMsg();
    Component.RemoveTask(task);
    // Only the "exists" reason for this destination leads to another name; any other failure ends
    // the search with its reason.
    if (error != ErrorText(destination, AVERROR(EEXIST))) return {};
  }
  // Every free name was taken meanwhile: the last "exists" reason stands.
  return {};
}

void TRunControl::Progress(const TProgressInfo& info) {
  // Events for tasks outside this run's list are ignored.
  if (!HasTask(info.TaskIndex)) return;
  const int row = Rows[info.TaskIndex];
  // A stream that starts late reports a smaller end time for a moment: the row never moves back.
  int& shown = ShownPercents[info.TaskIndex];
  // With 40% shown, a report of 38% keeps 40%; an unknown length (-1) never replaces a known
  // percent.
  const int percent = std::max(shown, ProgressPercent(info.CurrentDuration, info.TotalDuration));
  shown = percent;
  View.ShowRowProgress(row, ProgressCellText(percent));
  View.ShowConverted(row, info.CurrentDuration, info.TotalDuration);
  View.ShowProgress(row, percent, SecondsLabel(info.CurrentDuration), SecondsLabel(info.TotalDuration),
                    SizeLabel(info.CurrentSize), TaskCounterLabel(info.TaskIndex, Component.TaskCount()),
                    ShortCaption(Items[info.TaskIndex].SourceFile));
}

void TRunControl::Terminate(const TTerminateInfo& info) {
  // A negative index ends the whole run.
  if (info.TaskIndex < 0) {
    Component.ClearTasks();
    View.RunEnded();
    return;
  }
  if (!HasTask(info.TaskIndex)) return;
  const int row = Rows[info.TaskIndex];
  const std::string& destination = Destinations[info.TaskIndex];
  // A task never started loses its file if still empty and is reported through TaskNotStarted.
  if (!info.Started) {
    RemoveUnwrittenFile(destination);
    View.TaskNotStarted(row, destination);
    return;
  }
  // A stopped file is what was converted up to the stop: there is nothing to compare it with.
  const std::string error = info.Exception ? info.ExceptionMsg
                            : info.Finished ? OutputProblem(destination, Expected[info.TaskIndex])
                                            : std::string();
  // Only a finished task whose output check found nothing counts as converted and gets 100%.
  const bool converted = info.Finished && error.empty();
  if (converted) View.ShowRowProgress(row, "100%");
  View.TaskEnded(row, destination, converted, error);
  // Folder opening and shutdown follow only when the last task reached its end, even if its output
  // check reported a problem.
  if (!info.Finished || info.TaskIndex + 1 != static_cast<int>(Rows.size())) return;
  if (View.OpenFolderAfterRun()) Desktop.OpenFolder(Folder);
  if (View.ShutDownAfterRun()) Desktop.ShutDown();
}

// Runs on the worker; the frame at its PTS is drawn with the run's copy of the item, never the
// window's row.
void TRunControl::CustomHook(THookInfo& info) {
  if (!HasTask(info.TaskIndex)) return;
  Renderer.Render(*info.Bitmap, info.PTS, Items[info.TaskIndex]);
}

}  // namespace quib
