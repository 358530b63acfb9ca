// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/ApplicationShell.h"

#include "app/core/ErrorReport.h"
#include "app/core/GlobalUnit.h"
#include "app/core/ShippedData.h"
#include "app/windows/EngineCallPump.h"
#include "app/windows/MessageBoxPrompts.h"
#include "app/windows/WinCover.h"
#include "app/windows/ZIVozuziEditorPlayer.h"
#include "app/windows/winMain.h"
#include "engine/runtime/MainThread.h"

// The skin's drawings are compiled into the windows' library.
static void InitSkinResources() { Q_INIT_RESOURCE(skin); }

namespace quib {

void LoadSkinResources() {
  // A function-local static is initialised once, so the comma expression registers the resources
  // on the first call only.
  static const bool loaded = (InitSkinResources(), true);
  (void)loaded;
}

void ChoosePlatform() {
  // An explicit QT_QPA_PLATFORM is always respected, even when it names wayland.
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
    qputenv("QT_QPA_PLATFORM", "xcb");
}

TQuibApplication::TQuibApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("quib-video-converter");
  setApplicationDisplayName(kApplicationTitle);
  // Sets the desktop file name that Qt reports for the program's windows.
  setDesktopFileName("quib-video-converter");
}

bool TQuibApplication::notify(QObject* receiver, QEvent* event) {
  // Only std::exception is caught. The error is reported only after prompts are set, and the event
  // then counts as unhandled.
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    if (ErrorPrompts) ReportError(error, applicationDisplayName().toStdString(), *ErrorPrompts);
  }
  return false;
}

void PumpEngineCallsFromEventLoop() {
  // The pump is parented to the application, which deletes it; the wakeup keeps a raw pointer to
  // it.
  auto* pump = new TEngineCallPump(qApp);
  SetMainThreadWakeup([pump] { pump->Wake(); });
}

TConverterProgram::TConverterProgram()
    : Prompts(std::make_unique<TMessageBoxPrompts>()), Dialogs(std::make_unique<TStandardFileDialogs>()),
      Desktop(std::make_unique<TSystemDesktopActions>()) {
  // The error prompts are installed and the engine calls are pumped before the main window is
  // made. The window gets references to the three services, declared and so built before it.
  if (auto* application = dynamic_cast<TQuibApplication*>(qApp)) application->SetErrorPrompts(Prompts.get());
  PumpEngineCallsFromEventLoop();
  Main = std::make_unique<TfrmMain>(TMainServices{*Prompts, *Dialogs, *Desktop});
  Main->SetEditorPlayers([] { return std::make_unique<TZIVozuziEditorPlayer>(); });
}

TConverterProgram::~TConverterProgram() {
  // The window goes first because it holds references to the services. The prompts are then unset
  // so notify never uses them after they are freed.
  Main.reset();
  if (auto* application = dynamic_cast<TQuibApplication*>(qApp)) application->SetErrorPrompts(nullptr);
}

void TConverterProgram::Start(const std::vector<std::string>& files) {
  // The cover is a child of the main window and dies with it. repaint draws it at once, before the
  // main window appears.
  auto* cover = new TfrmCover(QString::fromStdString(SkinFolder() + "vidiracover.jpg"), Main.get());
  cover->show();
  cover->repaint();
  Main->show();
  if (!files.empty()) Main->AddPaths(files);
}

std::string SkinFolder() { return ShippedDataFolder() + "skin/"; }

}  // namespace quib
