// SPDX-License-Identifier: GPL-2.0-or-later
// quib-video-converter: the converter's desktop application. kConverterUsage
// is its help text and the source of its manual page.

#include <QIcon>

#include <cstdio>
#include <cstring>

#include "app/windows/ApplicationShell.h"
#include "app/windows/winMain.h"
#include "engine/runtime/ProgramVersion.h"

namespace {

// Printed as is by --help; the exit statuses it lists are the ones main and the program return.
const char kConverterUsage[] =
    "Usage: quib-video-converter [FILE]...\n"
    "Start the converter with each FILE in its list (of a folder: the media files in it\n"
    "and its subfolders, in name order). Choose an output format and its settings, trim,\n"
    "crop, colour-adjust and watermark each file, preview it, and convert every ticked\n"
    "file in one run.\n"
    "\n"
    "Options:\n"
    "      --help     print this help and exit\n"
    "      --version  print the version and the licence and exit\n"
    "The toolkit's own options (-platform NAME, -display DISPLAY, ...) are taken too.\n"
    "\n"
    "Keys of the main window:\n"
    "  Ctrl+O       add files\n"
    "  Delete       remove the selected file\n"
    "  Ctrl+Return  convert every ticked file\n"
    "  Space        play or pause the preview\n"
    "  F1           open the online help\n"
    "  Ctrl+Q       exit\n"
    "\n"
    "Exit status:\n"
    "  0  the converter was closed\n"
    "  1  its data folder or format file could not be set up (a message says why)\n"
    "\n"
    "Examples:\n"
    "  $ quib-video-converter\n"
    "  $ quib-video-converter holiday.mov ~/clips\n";

// --help and --version answer without a window; anything else is a file.
bool AnswersWithoutWindow(int argc, char** argv, int& exitCode) {
  // Only a lone argument can answer here. With no arguments or several, every argument, even
  // "--help", goes on to the window and the file list.
  if (argc != 2) return false;
  // An unknown single argument falls through to the final else and is taken as a file.
  if (std::strcmp(argv[1], "--help") == 0) std::fputs(kConverterUsage, stdout);
  else if (std::strcmp(argv[1], "--version") == 0)
    std::fputs(quib::ProgramVersionText("quib-video-converter").c_str(), stdout);
  else return false;
  // exitCode is written only when an answer was printed; otherwise the caller's value stays
  // untouched.
  exitCode = 0;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The init-statement keeps exitCode scoped to this check, and the program returns before any
  // toolkit object exists.
  if (int exitCode = 0; AnswersWithoutWindow(argc, argv, exitCode)) return exitCode;
  // This runs before the application object is built, and main keeps that order.
  quib::ChoosePlatform();
  quib::TQuibApplication application(argc, argv);
  application.setWindowIcon(QIcon(":/skin/quib-video-converter.svg"));
  std::vector<std::string> files;
  // mid(1) skips the program's own name, and each remaining argument becomes one entry of the
  // files passed to Start.
  for (const QString& argument : application.arguments().mid(1)) files.push_back(argument.toStdString());
  quib::TConverterProgram program;
  // The program lives on main's stack, so its windows stay valid until exec returns.
  program.Start(files);
  // The exit status is whatever the event loop ends with.
  return application.exec();
}
