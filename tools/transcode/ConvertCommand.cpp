#include "tools/transcode/ConvertCommand.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/MainThread.h"
#include "engine/transcoder/FFmpeg.h"
#include "engine/transcoder/OptionList.h"

namespace quib {
namespace {

volatile std::sig_atomic_t Interrupted = 0;

void OnInterrupt(int) {
  Interrupted = 1;
  std::signal(SIGINT, SIG_DFL);  // a second Ctrl+C ends the program at once
}

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* other : names)
    if (name == other) return true;
  return false;
}

// Applies an output's option list before the output exists: codec names,
// sizes and general options first, then filters, then presets (which look at
// the codec names); the new-stream options once the output exists.
void ApplyOutputOptions(TFFmpeg& job, const TConvertFile& output, std::vector<std::pair<std::string, std::string>>& later) {
  std::vector<std::pair<std::string, std::string>> presets;
  for (const auto& [name, value] : SplitOptionList(output.Options)) {
    if (IsOneOf(name, {"apre", "vpre", "spre"}))
      presets.emplace_back(name, value);
    else if (IsOneOf(name, {"newvideo", "newaudio", "newsubtitle"}))
      later.emplace_back(name, value);
    else
      job.ParseOption(name, value);
  }
  for (const auto& [name, value] : presets) job.ApplyPreset(name, value);
}

// Configures the job; an empty result means it is ready to run.
std::string Configure(TFFmpeg& job, const TConvertCommand& command) {
  for (const TConvertFile& input : command.Inputs) {
    job.ParseOptions(input.Options, true);
    if (!job.OpenInputFile(input.Name)) return job.LastErrorMessage;
  }
  for (const TConvertFile& output : command.Outputs) {
    std::vector<std::pair<std::string, std::string>> later;
    ApplyOutputOptions(job, output, later);
    if (job.CreateOutputFile(output.Name, output.Join) < 0) return job.LastErrorMessage;
    for (const auto& [name, value] : later) job.ParseOption(name, value);
  }
  return {};
}

void PrintLogLine(const void*, std::uint32_t, TLogLevel, const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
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
    if (i + 1 >= arguments.size()) return std::nullopt;
    const std::string& value = arguments[++i];
    if (argument == "-v")
      command.LogLevel = value;
    else if (argument == "-I")
      pendingInput = value;
    else if (argument == "-O")
      pendingOutput = value;
    else if (argument == "-i")
      command.Inputs.push_back({std::exchange(pendingInput, {}), value, false});
    else if (argument == "-o")
      command.Outputs.push_back({std::exchange(pendingOutput, {}), value, false});
    else
      return std::nullopt;
  }
  if (command.Inputs.empty() || command.Outputs.empty() || !pendingInput.empty() || !pendingOutput.empty())
    return std::nullopt;
  return command;
}

int RunConvertCommand(const TConvertCommand& command) {
  if (!command.LogLevel.empty()) GetLogger().SetLevelByName(command.LogLevel);
  GetLogger().SetOnLog(PrintLogLine);

  TFFmpeg job;
  job.InitContext();
  std::string error = Configure(job, command);
  if (error.empty()) {
    std::signal(SIGINT, OnInterrupt);
    std::atomic<bool> done{false};
    std::thread worker([&] {
      try {
        job.Transcode();
      } catch (const std::exception& e) {
        error = e.what();
      }
      done = true;
    });
    WaitPumping([&] {
      if (Interrupted) job.BreakRequested = true;
      return done.load();
    });
    worker.join();
    std::signal(SIGINT, SIG_DFL);
    if (error.empty() && !job.Finished) error = "Stopped before the end of the input; the output was finished there.";
  }
  job.ClearContext();
  GetLogger().SetOnLog(nullptr);
  if (error.empty()) return 0;
  std::fprintf(stderr, "%s\n", error.c_str());
  return 1;
}

}  // namespace quib
