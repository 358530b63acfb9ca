// SPDX-License-Identifier: GPL-2.0-or-later
// Giving a task an output: the output record's defaults, target, presets,
// option list and fields in their order, then the output itself and the
// extra streams its option list asks for.

#include <optional>

#include "engine/component/DEVevuzUZU.h"
#include "engine/component/OutputDefaults.h"
#include "engine/component/OutputRecord.h"
#include "engine/runtime/TextFormat.h"
#include "engine/transcoder/OptionList.h"

namespace quib {
namespace {

const char* TargetName(int type) {
  switch (type) {
    case 1: return "vcd";
    case 2: return "svcd";
    case 3: return "dvd";
    default: return nullptr;
  }
}

const char* NormText(int norm) { return norm == 1 ? "pal" : norm == 2 ? "ntsc" : "auto"; }

// Applies the record to the task before the output is created.
void ConfigureOutput(TFFmpeg& task, const TOutputOptions& options, const TOutputDefaults& defaults) {
  if (const char* target = TargetName(options.TargetType))
    task.ApplyTarget(target, NormText(options.TargetNorm), options.DefaultNorm == 1 ? "pal" : "ntsc");
  for (const char* name : {"acodec", "vcodec", "scodec"}) task.ParseOption(name, defaults.Default(name));
  for (const char* name : {"apre", "vpre", "spre"}) task.ApplyPreset(name, defaults.Default(name));
  task.ParseOptions(options.ExtraOptions, false);
  ApplyOutputRecord(task, options);
  task.ParseOption("s", defaults.Default("s"));
  task.ParseOption("vf", defaults.Default("vf"));
}

// Adds the streams the option list asks for to the output just created; each
// takes its kind's next per-stream lines, or the defaults.
void AddExtraStreams(TFFmpeg& task, const TOutputOptions& options, TOutputDefaults& defaults) {
  struct TNewStream {
    const char* Option;
    std::vector<const char*> Takes;
  };
  static const TNewStream kNewStreams[] = {
      {"newaudio", {"acodec", "apre"}},
      {"newvideo", {"vcodec", "vpre", "s", "vf"}},
      {"newsubtitle", {"scodec", "spre"}},
  };
  for (const auto& [name, value] : SplitOptionList(options.ExtraOptions)) {
    for (const TNewStream& stream : kNewStreams) {
      if (name != stream.Option) continue;
      for (const char* take : stream.Takes) task.ParseOption(take, defaults.Take(take));
      task.ParseOption(stream.Option, value);
    }
  }
}

}  // namespace

bool TCustomDEVevuzUZU::SetOutputFile(int taskIndex, const std::string& fileName, TOutputOptions* options) {
  RefuseWhileWorking("SetOutputFile");
  TFFmpeg& task = Tasks.At(taskIndex);
  const int slot = task.OutputFileCount();
  if (slot >= MaxFiles) {
    SetLastErrMsg(Format("max output files %d reached", slot));
    return false;
  }
  try {
    std::optional<TOutputDefaults> defaults;
    if (options) {
      if (options->FileName.empty()) options->FileName = fileName;
      defaults.emplace(*options);
      ConfigureOutput(task, *options, *defaults);
      if (options->CustomHook)
        task.OnCustomHook = [this](TCustomFFmpeg& sender, TBitmap24& bitmap, int frameNumber, std::int64_t pts,
                                   bool& update, bool& stopHook) {
          RelayCustomHook(sender, bitmap, frameNumber, pts, update, stopHook);
        };
    }
    if (task.CreateOutputFile(fileName, options && options->Join) < 0) {
      SetLastErrMsg(task.LastErrorMessage);
      return false;
    }
    if (options) AddExtraStreams(task, *options, *defaults);
    return true;
  } catch (const std::exception& e) {
    SetLastErrMsg(e.what());
    return false;
  }
}

}  // namespace quib
