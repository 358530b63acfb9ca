// SPDX-License-Identifier: GPL-2.0-or-later
// quib-convert: converts files the way the converter's run control does, without
// windows, using the converter's own settings and format files.
//
// Exit codes: 0 every file converted, 1 a file failed (or the run was
// stopped, or a stored choice cannot be used: nothing is converted then),
// 2 usage (also a format or a choice of the command line that cannot be used).

#include <QGuiApplication>

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/core/AddFiles.h"
#include "app/core/ConversionItem.h"
#include "app/core/FolderChecks.h"
#include "app/core/FormatAvailability.h"
#include "app/core/FormatCatalogue.h"
#include "app/core/FormatFileCheck.h"
#include "app/core/GlobalUnit.h"
#include "app/core/PictureFile.h"
#include "app/core/RunControl.h"
#include "app/core/TextLayer.h"
#include "engine/probe/AVProbe.h"
#include "engine/runtime/LocalFiles.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/ProgramVersion.h"
#include "engine/runtime/TextFormat.h"
#include "tools/common/InterruptibleRun.h"
#include "tools/common/TerminalText.h"
#include "tools/convert/ConvertArguments.h"
#include "tools/convert/FormatListing.h"
#include "tools/convert/ParallelJobs.h"
#include "tools/convert/TerminalRunView.h"
#include "tools/convert/ToolkitNotices.h"

namespace {

using namespace quib;

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", EscapedForTerminal(message).c_str());
  return 1;
}

bool IsFormatCode(int code) { return code == kDefaultFormatCode || !CatalogueFormatName(code).empty(); }

// Why a file cannot be converted from the command line's start: the start is
// at or past its end. Empty when it can, or when its duration is not known.
std::string StartProblem(const TConvertArguments& arguments, const std::string& file) {
  if (!arguments.Start) return {};
  TAVProbe probe;
  TFileStreamInfo info;
  if (!probe.LoadFile(file) || !probe.GetFileStreamInfo(info) || info.Duration <= 0) return {};
  const double seconds = static_cast<double>(info.Duration) / 1000000;
  if (*arguments.Start < seconds) return {};
  return Format("--start %g is at or past the end of the file, which lasts %.2f s", *arguments.Start, seconds);
}

// The command line's trim, crop, colour and watermark choices for every file.
void ApplyChoices(const TConvertArguments& arguments, TlvFilesRecord& item) {
  if (arguments.Start) item.TrimStart = static_cast<std::int64_t>(*arguments.Start * 1000000);
  if (arguments.Length) item.TrimLength = static_cast<std::int64_t>(*arguments.Length * 1000000);
  if (arguments.Crop) {
    item.CropTop = (*arguments.Crop)[0];
    item.CropBottom = (*arguments.Crop)[1];
    item.CropLeft = (*arguments.Crop)[2];
    item.CropRight = (*arguments.Crop)[3];
  }
  if (arguments.Brightness) item.Brightness = *arguments.Brightness;
  if (arguments.Contrast) item.Contrast = *arguments.Contrast;
  if (arguments.Saturation) item.Saturation = *arguments.Saturation;
  if (arguments.Exposure) item.Exposure = *arguments.Exposure;
  const int end = std::max(item.DurationSeconds, 0) + 1;
  if (!arguments.TextWatermark.empty()) {
    TWmRec mark;
    mark.Kind = wkText;
    mark.Text = arguments.TextWatermark;
    mark.Font.Size = 24;
    mark.Font.Color = Qt::white;
    mark.Left = mark.Top = 10;
    const QSize size = MeasureWatermarkText(mark.Font, mark.Text);
    mark.Width = size.width();
    mark.Height = size.height();
    mark.TextAlpha = 255;
    mark.EndSec = end;
    item.WaterMarks.push_back(mark);
  }
  if (!arguments.ImageWatermark.empty()) {
    TWmRec mark;
    mark.Kind = wkPicture;
    mark.ImageFile = std::filesystem::absolute(arguments.ImageWatermark).string();
    mark.ImageLeft = mark.ImageTop = 10;
    mark.ImageAlpha = 255;
    mark.EndSec = end;
    item.WaterMarks.push_back(mark);
  }
}

// The format's choices with the command line's own for this run; the
// settings file is left as it is. Why a choice is refused otherwise.
std::string RunChoicesOf(const TConvertArguments& arguments, TFormatChoices& choices) {
  auto ordered = arguments.RunChoices;
  // The encoders first: they decide what the other values may be.
  for (const TRunChoice first : {rcVideoEncoder, rcAudioEncoder})
    if (const auto given = ordered.find(first); given != ordered.end()) {
      if (std::string problem = ApplyRunChoice(choices, first, given->second); !problem.empty())
        return Format("%s %s: %s", RunChoiceOption(first), given->second.c_str(), problem.c_str());
      ordered.erase(given);
    }
  for (const auto& [choice, value] : ordered)
    if (std::string problem = ApplyRunChoice(choices, choice, value); !problem.empty())
      return Format("%s %s: %s", RunChoiceOption(choice), value.c_str(), problem.c_str());
  return {};
}

int Convert(const TConvertArguments& arguments) {
  CatchStopSignals();
  TGlobalObject global;
  global.StartUp();
  if (const std::string notice = RepairFormatFile(global.FormatIniPath(), ShippedFormatFile()); !notice.empty())
    std::fprintf(stderr, "%s\n", EscapedForTerminal(notice).c_str());
  const TSettingsStore settings = global.Settings();
  // A folder named on the command line is the only one the run touches.
  const std::string outputDir = AbsoluteFileName(arguments.OutputDir);
  if (outputDir.empty()) CheckStartupFolders(settings);
  DEVevuzUZU component;
  if (!component.LoadLibraries(ExecutableDir() + "LibAV")) return Fail(component.LastErrMsg());
  if (arguments.ListFormats) {
    PrintFormatList(stdout, settings, arguments.Verbose);
    if (arguments.Files.empty()) return 0;
  }
  const int code = arguments.FormatCode.value_or(settings.FormatCode());
  if (!IsFormatCode(code)) {
    if (!arguments.FormatCode)
      return Fail(Format("The stored settings name format code %d, which is unknown; choose one with --format "
                         "(see --list-formats)", code));
    std::fprintf(stderr, "Unknown format code %d (see --list-formats)\n", code);
    return 2;
  }
  TFormatChoices choices = ReadFormatChoices(settings, code);
  if (!FormatRunsHere(choices)) {
    std::fprintf(stderr, "Format %d cannot run here: the media libraries lack its encoder (see --list-formats)\n",
                 code);
    return 2;
  }
  if (const std::string problem = RunChoicesOf(arguments, choices); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 2;
  }
  // A picture that cannot be read would leave every file without its watermark.
  if (!arguments.ImageWatermark.empty()) LoadWatermarkPicture(arguments.ImageWatermark);
  if (!outputDir.empty()) {
    std::error_code error;
    std::filesystem::create_directories(outputDir, error);
    if (error) return Fail("Cannot create output directory: " + outputDir + ": " + error.message());
  }

  TTerminalRunView view(stderr, arguments.Yes);
  std::vector<TlvFilesRecord> items = AddSourceFiles(
      component, settings, view, {}, arguments.Files,
      [&](const std::string& file, const std::string& reason) {
        if (reason == kAlreadyListed) view.FileSkipped(file, reason);
        else view.FileFailed(file, reason.empty() ? "a folder, not a media file" : reason);
      },
      outputDir);
  std::vector<TTaskRow> rows;
  std::vector<std::string> sources;
  std::vector<std::int64_t> lengths;
  for (TlvFilesRecord& item : items) {
    if (const std::string problem = StartProblem(arguments, item.SourceFile); !problem.empty()) {
      view.FileFailed(item.SourceFile, problem);
      continue;
    }
    ApplyChoices(arguments, item);
    rows.push_back({&item, true});
    sources.push_back(item.SourceFile);
    lengths.push_back(ConvertedLength(item));
  }
  view.SetRows(sources, lengths);

  TRunControl control(component, settings, view, view, view);
  const int jobs = arguments.Jobs.value_or(1);
  if (const auto threads = ThreadsPerJob(arguments.Threads, jobs, std::thread::hardware_concurrency()))
    control.SetThreadCount(*threads);
  if (!rows.empty() && control.Prepare(rows, choices, outputDir)) {
    RunInterruptibly(component, false, [&] { return view.HasEnded(); }, jobs);
  }
  std::fprintf(stderr, "%d converted, %d failed", view.Converted(), view.Failed());
  if (view.NotStarted() > 0) std::fprintf(stderr, ", %d not converted", view.NotStarted());
  std::fprintf(stderr, ", total time %s\n", view.TotalTime().c_str());
  return view.Failed() == 0 && view.NotStarted() == 0 && view.Converted() > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const std::optional<TConvertArguments> arguments =
      ParseConvertArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!arguments) {
    std::fputs(kConvertUsage, stderr);
    return 2;
  }
  if (arguments->Help) {
    std::fputs(kConvertUsage, stdout);
    return 0;
  }
  if (arguments->Version) {
    std::fputs(ProgramVersionText("quib-convert").c_str(), stdout);
    return 0;
  }
  // Text watermarks are drawn with Qt's fonts; no window is ever shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The AV1 encoder prints its banner unless told to keep to errors.
  setenv("SVT_LOG", "1", 0);
  HideToolkitNotices();
  QGuiApplication application(argc, argv);
  try {
    return Convert(*arguments);
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}
