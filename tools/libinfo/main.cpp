// SPDX-License-Identifier: GPL-2.0-or-later
// Binds the converter and the player library sets from "LibAV" beside the
// program (or from the system) and prints what was bound. kLibinfoUsage is
// its help text and the source of its manual page.

#include <dlfcn.h>
#include <link.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFilterApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/ProgramVersion.h"
#include "engine/runtime/SdlApi.h"
#include "engine/runtime/SwResampleApi.h"
#include "engine/runtime/SwScaleApi.h"
#include "engine/runtime/TextFormat.h"

namespace {

using namespace quib;

const char kLibinfoUsage[] =
    "Usage: quib-libinfo [--help | --version]\n"
    "Bind the media libraries and SDL the way the converter and its preview player do,\n"
    "first from the folder LibAV beside the program, then from the system, and print\n"
    "each library's file name, version and the path it was loaded from.\n"
    "\n"
    "Options:\n"
    "      --help     print this help and exit\n"
    "      --version  print the version and the licence and exit\n"
    "\n"
    "Exit status:\n"
    "  0  both sets of libraries were bound\n"
    "  1  a library or one of its functions is missing (the loader's message says which)\n"
    "  2  usage error\n"
    "\n"
    "Examples:\n"
    "  $ quib-libinfo\n"
    "  $ quib-libinfo | grep FFmpeg\n";

// Unpacks a packed version: major in the bits above 16, minor in the next 8, micro in the lowest
// 8; for example 0x3D0364 gives "61.3.100".
std::string VersionText(unsigned version) {
  return Format("%u.%u.%u", version >> 16, (version >> 8) & 0xFF, version & 0xFF);
}

// Each branch calls into the bound library, so this is called only after Report has bound the set;
// an id without a branch gives "?".
std::string LibraryVersion(int id) {
  switch (id) {
    case liCodec: return VersionText(ff::avcodec_version());
    case liFilter: return VersionText(ff::avfilter_version());
    case liFormat: return VersionText(ff::avformat_version());
    case liUtil: return VersionText(ff::avutil_version());
    case liScale: return VersionText(ff::swscale_version());
    case liResample: return VersionText(ff::swresample_version());
    // SDL gives its version as three separate fields rather than one packed number.
    case liSDL: {
      SDL_version version;
      ff::SDL_GetVersion(&version);
      return Format("%d.%d.%d", version.major, version.minor, version.patch);
    }
    default: return "?";
  }
}

std::string LoadedPath(int id) {
  link_map* map = nullptr;
  // Asks the dynamic linker for the link map of the handle the loader holds for id; its l_name is
  // the path the file was loaded from, and "?" stands when the query fails.
  if (dlinfo(FFLoader().Status(id).Handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return "?";
  return map->l_name;
}

// False only when the set cannot be bound; then the loader's error is printed in place of the
// library lines.
bool Report(const char* title, const TLibrarySet& set) {
  std::printf("%s:\n", title);
  if (!FFLoader().LoadLibraries(set)) {
    std::printf("  %s\n", FFLoader().LastError().c_str());
    return false;
  }
  // Walks every library id but prints only those the set includes, in id order.
  for (int id = 0; id < kLibraryCount; ++id)
    if (set[id])
      std::printf("  %-22s %-10s %s\n", FFLoader().LibraryFileName(id).c_str(), LibraryVersion(id).c_str(),
                  LoadedPath(id).c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // Only a lone argument is examined; no argument or several leave this empty.
  const std::string argument = argc == 2 ? argv[1] : "";
  if (argument == "--help" || argument == "--version") {
    std::fputs(argument == "--help" ? kLibinfoUsage : ProgramVersionText("quib-libinfo").c_str(), stdout);
    return 0;
  }
  // What is left here is a single unknown argument or more than one, both usage errors.
  if (argc > 1) {
    std::fputs(kLibinfoUsage, stderr);
    return 2;
  }
  FFLoader().LibraryPath = ExecutableDir() + "LibAV";
  std::printf("Library folder: %s\n", FFLoader().LibraryPath.c_str());
  // Both sets are reported even when the first fails, so one run shows every library that is
  // missing.
  const bool converter = Report("Converter libraries", ConverterLibraries);
  const bool player = Report("Player libraries", PlayerLibraries);
  // av_version_info is a converter library function, so it is called only when that set was bound.
  if (converter) std::printf("FFmpeg %s\n", ff::av_version_info());
  return converter && player ? 0 : 1;
}
