// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The main window: the task list with its commands and menus, the format
// selector, the output folder, the start of a run and the preview pane.
// Main thread only.

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/core/AddedFile.h"
#include "app/core/BackgroundProbe.h"
#include "app/core/DesktopActions.h"
#include "app/core/GlobalUnit.h"
#include "app/core/RunControl.h"
#include "app/core/UserPrompts.h"
#include "app/widgets/TFileListView.h"
#include "app/widgets/TFormatSelector.h"
#include "app/widgets/TImageButton.h"
#include "app/windows/EditorPlayer.h"
#include "app/windows/FileDialogs.h"
#include "app/windows/WindowServices.h"
#include "app/windows/MainRunView.h"
#include "app/windows/TaskListModel.h"
#include "engine/component/DEVevuzUZU.h"

class QHBoxLayout;

namespace quib {

class TfrmPreference;
class TfrmSettings;
class TfrmTrim;
class TPreviewPane;

class TfrmMain : public QWidget {
  Q_OBJECT
public:
  explicit TfrmMain(const TMainServices& services, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Adds files and the media files inside folders, as the Add command does.
  void AddPaths(const std::vector<std::string>& paths);
  // Files still being probed.
  bool AddPending() const { return !Queued.empty(); }
  // From Start until the run's last event.
  bool Running() const { return FRunning; }

  void Add();
  void Remove();
  void Clear();
  void Start();
  void Browse();
  void OpenOutputFolder();
  void OpenSettings();
  void OpenPreferences();
  void ShowFileInfo();
  void ShowAbout();
  // The editors of the selected row (row 0 when none is); the preview stops first.
  void OpenTrim();
  void OpenCrop();
  void OpenWaterMark();
  // The editors play with players made here; without one they stay unavailable.
  void SetEditorPlayers(TEditorPlayerFactory factory);

  TGlobalObject& Global() { return GlobalObject; }
  TSettingsStore Settings() const { return GlobalObject.Settings(); }
  TTaskListModel& Rows() { return Model; }
  DEVevuzUZU& Component() { return CCAVC; }
  QPlainTextEdit* Log() const { return mmoLog; }
  TFormatSelector* Selector() const { return FormatSelector; }
  TPreviewPane* Preview() const { return Pane; }
  // The latest picture of the running conversion.
  const QImage& LivePicture() const { return FLivePicture; }
  TfrmProgress* ProgressWindow() const { return frmProgress; }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void CheckFormatFile();
  void BindPlayerLibraries();
  void BuildWindow();
  QWidget* BuildTopBar();
  QWidget* BuildListArea();
  QWidget* BuildBottomBar();
  QHBoxLayout* BuildShareButtons();
  void BuildMenus();
  QMenu* BuildEditMenu();
  QToolButton* MenuButton(const QString& caption, QMenu* menu, const char* name);
  QPushButton* CommandButton(const QString& caption, const QString& icon, const char* name);
  void SizeColumns();
  void FirstShow();
  void UpdateCommands();
  void UpdateEditMenu();
  bool LoadConverterLibraries();
  void Delivered(const TProbedFile& file);
  Q_INVOKABLE void TakeProbedFiles();
  void FileProbed(const TProbedFile& file);
  void UpdateAddProgress();
  void ShowRunEnd(int converted, int notFinished);
  void SetRunning(bool running);
  void SnapshotFromProgress();
  int SelectedRow() const;
  // The row an editor works on, or -1 when the list is empty.
  int EditorRow();
  void SelectRow(int row);

  TMainServices Services;
  TGlobalObject GlobalObject;
  std::optional<TSettingsStore> RunSettings;  // the run control's, set once the files are known
  DEVevuzUZU CCAVC;
  TTaskListModel Model;
  QImage FLivePicture;
  TMainRunView RunView;
  std::unique_ptr<TRunControl> RunControl;
  std::unique_ptr<TBackgroundProbe> Probe;
  std::mutex ProbedLock;
  std::deque<TProbedFile> Probed;   // guarded by ProbedLock: filled by the prober's worker, taken here
  std::vector<std::string> Queued;  // files queued for probing, not yet delivered
  std::vector<std::string> MediaExtensions;
  int AddTotal = 0;                 // files of the current adding, for its progress
  TAddTarget AddTarget;             // where the current adding's files go
  bool PlayAfterAdd = false;
  bool Shown = false;
  bool FRunning = false;

  QLabel* lblTitle = nullptr;
  TFileListView* lvFIles = nullptr;
  QPushButton *btnAdd = nullptr, *btnRemove = nullptr, *btnClear = nullptr, *btnStart = nullptr;
  QPushButton *btnStartBelow = nullptr, *btnPause = nullptr, *btnResume = nullptr, *btnCancel = nullptr;
  QToolButton* btnEdit = nullptr;
  QMenu *EditMenu = nullptr, *ListMenu = nullptr;
  QAction* actInformation = nullptr;
  std::vector<QAction*> EditorActions;  // also need a player factory
  TEditorPlayerFactory EditorPlayers;
  TfrmTrim* frmTrim = nullptr;  // made once, kept
  std::vector<QAction*> RowActions;  // enabled only while a row is selected
  std::vector<QAction*> RunActions;  // Add, Remove, Clear, Start: off during a run
  TFormatSelector* FormatSelector = nullptr;
  QLineEdit* edDirectory = nullptr;
  QProgressBar* AddProgress = nullptr;
  QPlainTextEdit* mmoLog = nullptr;
  TPreviewPane* Pane = nullptr;
  TfrmProgress* frmProgress = nullptr;
  TfrmSettings* frmSettings = nullptr;
  TfrmPreference* frmPreference = nullptr;
};

}  // namespace quib
