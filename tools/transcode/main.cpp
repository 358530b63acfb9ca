// SPDX-License-Identifier: GPL-2.0-or-later
// The engine's command-line front end: --info describes a file, anything
// else is a conversion.
//
//   quib-transcode --info FILE   prints the description of FILE
//   quib-transcode [-v LEVEL] { [-I OPTIONS] -i INPUT }... { [-O OPTIONS] -o OUTPUT [--join] }... [--preview]
//
// Exit codes: 0 done, 1 failed (the message on stderr), 2 usage.

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/probe/AVProbe.h"
#include "engine/runtime/EngineError.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/LocalFiles.h"
#include "engine/runtime/PathUtils.h"
#include "tools/common/TerminalText.h"
#include "tools/transcode/ConvertCommand.h"

namespace {

using namespace quib;

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", EscapedForTerminal(message).c_str());
  return kFailed;
}

int ShowInfo(const std::string& fileName) {
  TAVProbe probe;
  if (!probe.LoadFile(FileArgument(fileName))) return Fail(probe.LastErrMsg());
  const std::string text = probe.GetInfoText();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kDone;
}

int Usage() {
  std::fprintf(stderr,
               "Usage:\n"
               "  quib-transcode --info FILE\n"
               "  quib-transcode [-v LEVEL] { [-I OPTIONS] -i INPUT }... { [-O OPTIONS] -o OUTPUT [--join] }... "
               "[--preview]\n"
               "    LEVEL: quiet, panic, fatal, error, warning, info, verbose, debug or a library level number\n"
               "    OPTIONS: name=value lines, or one line with <CRLF> between them\n"
               "    --preview: shows the picture being encoded in a window of its own\n");
  return kUsage;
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
  const bool info = !arguments.empty() && arguments[0] == "--info";
  if (info && arguments.size() != 2) return Usage();
  const std::optional<TConvertCommand> conversion = info ? std::nullopt : ParseConvertCommand(arguments);
  if (!info && !conversion) return Usage();
  if (!BindLibraries(conversion && conversion->Preview)) return Fail(FFLoader().LastError());
  try {
    return info ? ShowInfo(arguments[1]) : RunConvertCommand(*conversion);
  } catch (const EEngineError& error) {
    return Fail(error.what());
  }
}
