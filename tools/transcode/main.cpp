// SPDX-License-Identifier: GPL-2.0-or-later
// The engine's command-line front end: --info describes a file, anything
// else is a conversion.
//
// kTranscodeUsage is its help text and the source of its manual page.

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/probe/AVProbe.h"
#include "engine/runtime/EngineError.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/LocalFiles.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/ProgramVersion.h"
#include "tools/common/TerminalText.h"
#include "tools/transcode/ConvertCommand.h"

namespace {

using namespace quib;

// These exit codes match the exit status listed in kTranscodeUsage.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Escapes the message for the terminal and returns kFailed, so that callers can return its result
// directly.
int Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", EscapedForTerminal(message).c_str());
  return kFailed;
}

int ShowInfo(const std::string& fileName) {
  TAVProbe probe;
  if (!probe.LoadFile(FileArgument(fileName))) return Fail(probe.LastErrMsg());
  const std::string text = probe.GetInfoText();
  // fwrite writes exactly text.size() bytes, so the description is written whole even if it
  // contains a null byte.
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kDone;
}

const char kTranscodeUsage[] =
    "Usage: quib-transcode --info FILE\n"
    "  or:  quib-transcode [-v LEVEL] { [-I OPTIONS] -i INPUT }... { [-O OPTIONS] -o OUTPUT [--join] }... "
    "[--preview]\n"
    "Describe a media file, or convert inputs into outputs with the converter's engine,\n"
    "as one task with a progress line.\n"
    "\n"
    "Options:\n"
    "      --info FILE      print the description of FILE: container, streams, tags\n"
    "  -v LEVEL            engine log level: quiet, panic, fatal, error, warning, info,\n"
    "                      verbose, debug or a library level number\n"
    "  -I OPTIONS          options of the next input\n"
    "  -i INPUT            an input file\n"
    "  -O OPTIONS          options of the next output\n"
    "  -o OUTPUT           an output file\n"
    "      --join          write every input one after another into the output before it\n"
    "      --preview       show the picture being encoded in a window of its own\n"
    "      --help          print this help and exit\n"
    "      --version       print the version and the licence and exit\n"
    "OPTIONS are the engine's option-list text: name=value lines, or one line with\n"
    "<CRLF> between them (the names of the FFmpeg command-line transcoder).\n"
    "\n"
    "Exit status:\n"
    "  0  described or converted\n"
    "  1  failed or stopped (the reason on standard error)\n"
    "  2  usage error\n"
    "\n"
    "Examples:\n"
    "  $ quib-transcode --info clip.mkv\n"
    "  $ quib-transcode -i clip.mkv -O 'vcodec=mpeg4<CRLF>b=2000k' -o clip.avi\n"
    "  $ quib-transcode -i part1.mpg -i part2.mpg -o whole.mpg --join\n";

// A usage error prints the help to stderr and exits with 2, while --help prints it to stdout and
// exits with 0.
int Usage() {
  std::fputs(kTranscodeUsage, stderr);
  return kUsage;
}

// The preview window needs the player's libraries too.
bool BindLibraries(bool preview) {
  // The libraries are looked up in LibAV beside the executable, and the path must be set before
  // LoadLibraries runs.
  FFLoader().LibraryPath = ExecutableDir() + "LibAV";
  return FFLoader().LoadLibraries(preview ? PlayerLibraries : ConverterLibraries);
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the locale from the environment.
  std::setlocale(LC_ALL, "");
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // --help and --version count only as the sole argument; alongside other arguments they go to the
  // parser.
  if (arguments == std::vector<std::string>{"--help"}) {
    std::fputs(kTranscodeUsage, stdout);
    return kDone;
  }
  if (arguments == std::vector<std::string>{"--version"}) {
    std::fputs(ProgramVersionText("quib-transcode").c_str(), stdout);
    return kDone;
  }
  const bool info = !arguments.empty() && arguments[0] == "--info";
  // --info takes exactly one file and nothing else.
  if (info && arguments.size() != 2) return Usage();
  // An info run skips parsing entirely, so conversion stays empty for it.
  const std::optional<TConvertCommand> conversion = info ? std::nullopt : ParseConvertCommand(arguments);
  if (!info && !conversion) return Usage();
  // Both modes load libraries; only a conversion with --preview asks for the player's set, and a
  // load failure exits with 1 and the loader's message.
  if (!BindLibraries(conversion && conversion->Preview)) return Fail(FFLoader().LastError());
  try {
    // Engine errors from either mode exit with 1 and their message.
    return info ? ShowInfo(arguments[1]) : RunConvertCommand(*conversion);
  } catch (const EEngineError& error) {
    return Fail(error.what());
  }
}
