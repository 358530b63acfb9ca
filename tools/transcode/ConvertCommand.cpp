// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/transcode/ConvertCommand.h"

#include <cstdio>
#include <mutex>

#include "engine/component/DEVevuzUZU.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/LocalFiles.h"
#include "tools/common/InterruptibleRun.h"
#include "tools/common/ProgressLine.h"
#include "tools/common/TerminalText.h"
#include "tools/transcode/ReportText.h"

namespace quib {
namespace {

// How the task ended, as its termination event told.
struct TOutcome {
  std::mutex Lock;
  bool AllDone = false;       // the run's last event came; guarded by Lock
  TTerminateInfo Task{0, false, false, {}, false};  // guarded by Lock
};

// Makes the task: every input, then every output with its option list; an
// empty result means it is ready to run. Names reach the engine absolute, so
// that only a name that spells its scheme ("http://") is taken as a URL.
std::string AddConversion(DEVevuzUZU& converter, const TConvertCommand& command) {
  int task = -1;
  for (const TConvertFile& input : command.Inputs) {
    TInputOptions options;
    options.ExtraOptions = input.Options;
    const std::string name = FileArgument(input.Name);
    const bool added = task < 0 ? (task = converter.AddTask(name, &options)) >= 0
                                : converter.AddInput(task, name, &options);
    if (!added) return converter.LastErrMsg();
  }
  for (const TConvertFile& output : command.Outputs) {
    TOutputOptions options;
    options.ExtraOptions = output.Options;
    options.Join = output.Join;
    if (!converter.SetOutputFile(task, FileArgument(output.Name), &options)) return converter.LastErrMsg();
  }
  return {};
}

// Runs the task on a worker; Ctrl+C stops it, and the output is finished
// where it stopped. The exit code: 0 when the input was converted.
int Convert(DEVevuzUZU& converter, TProgressLine& progress) {
  TOutcome outcome;
  converter.SetOnProgress([&](TCustomDEVevuzUZU&, TProgressInfo* info) {
    progress.Show(ProgressText(*info, progress.OnTerminal()));
  });
  converter.SetOnTerminate([&](TCustomDEVevuzUZU&, const TTerminateInfo& info) {
    std::lock_guard guard(outcome.Lock);
    if (info.TaskIndex < 0)
      outcome.AllDone = true;
    else
      outcome.Task = info;
  });
  RunInterruptibly(converter, true, [&] {
    std::lock_guard guard(outcome.Lock);
    return outcome.AllDone;
  });
  progress.Break();
  converter.ClearTasks();

  // The engine log showed the error that ended the task already.
  if (outcome.Task.Exception) return 1;
  if (outcome.Task.Finished) return 0;
  std::fprintf(stderr, "Stopped before the end of the input; the output was finished there.\n");
  return 1;
}

int ConvertWithLog(const TConvertCommand& command, TProgressLine& progress) {
  DEVevuzUZU converter;
  converter.SetPreview(command.Preview);
  const std::string error = AddConversion(converter, command);
  if (error.empty()) return Convert(converter, progress);
  std::fprintf(stderr, "%s\n", EscapedForTerminal(error).c_str());
  return 1;
}

}  // namespace

std::optional<TConvertCommand> ParseConvertCommand(const std::vector<std::string>& arguments) {
  TConvertCommand command;
  std::string pendingInput, pendingOutput;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--join") {
      if (command.Outputs.empty()) return std::nullopt;
      command.Outputs.back().Join = true;
      continue;
    }
    if (argument == "--preview") {
      command.Preview = true;
      continue;
    }
    if (i + 1 >= arguments.size()) return std::nullopt;
    const std::string& value = arguments[++i];
    if (argument == "-v") {
      command.LogLevel = LogLevelByName(value);
      if (!command.LogLevel) return std::nullopt;
    } else if (argument == "-I") {
      pendingInput = value;
    } else if (argument == "-O") {
      pendingOutput = value;
    } else if (argument == "-i") {
      command.Inputs.push_back({std::exchange(pendingInput, {}), value, false});
    } else if (argument == "-o") {
      command.Outputs.push_back({std::exchange(pendingOutput, {}), value, false});
    } else {
      return std::nullopt;
    }
  }
  if (command.Inputs.empty() || command.Outputs.empty() || !pendingInput.empty() || !pendingOutput.empty())
    return std::nullopt;
  return command;
}

int RunConvertCommand(const TConvertCommand& command) {
  CatchStopSignals();
  if (command.LogLevel) GetLogger().SetLogLevel(*command.LogLevel);
  TProgressLine progress(stderr);
  // Log lines and progress reports both arrive on this thread.
  GetLogger().SetOnLog([&](const void*, std::uint32_t, TLogLevel, const std::string& message) {
    progress.Break();
    std::fprintf(stderr, "%s\n", EscapedForTerminal(message).c_str());
  });
  const int code = ConvertWithLog(command, progress);
  GetLogger().SetOnLog(nullptr);
  return code;
}

}  // namespace quib
