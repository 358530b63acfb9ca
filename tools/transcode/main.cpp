// The engine's command-line front end. Each mode is a row of kModes: its
// option, how many arguments follow it, and what it runs; anything else is
// a conversion.
//
//   quib-transcode --info FILE   prints the description of FILE
//   quib-transcode [-v LEVEL] { [-I OPTIONS] -i INPUT }... { [-O OPTIONS] -o OUTPUT [--join] }... [--preview]
//
// Exit codes: 0 done, 1 the mode failed (its message on stderr), 2 usage.

#include <clocale>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "engine/probe/AVProbe.h"
#include "engine/runtime/EngineError.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/PathUtils.h"
#include "tools/transcode/ConvertCommand.h"

namespace {

using namespace quib;

using TArguments = std::span<const std::string>;

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return kFailed;
}

int ShowInfo(TArguments arguments) {
  TAVProbe probe;
  if (!probe.LoadFile(arguments[0])) return Fail(probe.LastErrMsg());
  const std::string text = probe.GetInfoText();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kDone;
}

struct TMode {
  const char* Option;
  const char* Arguments;     // as the usage text shows them
  std::size_t ArgumentCount;
  int (*Run)(TArguments arguments);
};

const TMode kModes[] = {
    {"--info", "FILE", 1, ShowInfo},
};

int Usage() {
  std::fprintf(stderr, "Usage:\n");
  for (const TMode& mode : kModes) std::fprintf(stderr, "  quib-transcode %s %s\n", mode.Option, mode.Arguments);
  std::fprintf(stderr,
               "  quib-transcode [-v LEVEL] { [-I OPTIONS] -i INPUT }... { [-O OPTIONS] -o OUTPUT [--join] }... "
               "[--preview]\n"
               "    OPTIONS: name=value lines, or one line with <CRLF> between them\n"
               "    --preview: shows the picture being encoded in a window of its own\n");
  return kUsage;
}

const TMode* FindMode(const std::vector<std::string>& arguments) {
  for (const TMode& mode : kModes)
    if (!arguments.empty() && arguments[0] == mode.Option && arguments.size() == mode.ArgumentCount + 1)
      return &mode;
  return nullptr;
}

// The preview window needs the player's libraries too.
bool BindLibraries(bool preview) {
  FFLoader().LibraryPath = ExecutableDir() + "LibAV";
  return FFLoader().LoadLibraries(preview ? PlayerLibraries : ConverterLibraries);
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const TMode* mode = FindMode(arguments);
  const std::optional<TConvertCommand> conversion = mode ? std::nullopt : ParseConvertCommand(arguments);
  if (!mode && !conversion) return Usage();
  if (!BindLibraries(conversion && conversion->Preview)) return Fail(FFLoader().LastError());
  try {
    return mode ? mode->Run(TArguments(arguments).subspan(1)) : RunConvertCommand(*conversion);
  } catch (const EEngineError& error) {
    return Fail(error.what());
  }
}
