// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The converter's application object and its start: every error that
// escapes a window's handler is reported, not fatal; the program's own
// platform choice; the main window with its splash, and the files named on
// the command line.

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "app/core/UserPrompts.h"

namespace quib {

class TfrmMain;

// In a Wayland session without QT_QPA_PLATFORM, the embedded player needs
// X11 windows: Qt runs on xcb (XWayland). Call before the application object.
void ChoosePlatform();

class TQuibApplication : public QApplication {
public:
  TQuibApplication(int& argc, char** argv);
  // Reports an error that escaped the handling of an event, and goes on.
  bool notify(QObject* receiver, QEvent* event) override;
  void SetErrorPrompts(TUserPrompts* prompts) { ErrorPrompts = prompts; }

private:
  TUserPrompts* ErrorPrompts = nullptr;
};

// The program: the standard dialogs and desktop, the main window with its
// splash, and files to add at start.
class TConverterProgram {
public:
  TConverterProgram();
  ~TConverterProgram();
  // Shows the splash and the main window and adds the files.
  void Start(const std::vector<std::string>& files);
  TfrmMain& MainWindow() { return *Main; }

private:
  std::unique_ptr<TUserPrompts> Prompts;
  std::unique_ptr<class TFileDialogs> Dialogs;
  std::unique_ptr<class TDesktopActions> Desktop;
  std::unique_ptr<TfrmMain> Main;
};

// The skin's drawings (":/skin/..."), once per process.
void LoadSkinResources();

// Makes the engine's main-thread calls run from Qt's event loop.
void PumpEngineCallsFromEventLoop();

// The picture files of the skin shipped with the program: beside it in the
// build tree, under the install prefix otherwise.
std::string SkinFolder();

}  // namespace quib
