// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/winMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMetaObject>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdlib>

#include "app/core/FolderChecks.h"
#include "app/core/FolderChoice.h"
#include "app/core/FormatFileCheck.h"
#include "app/core/MediaFiles.h"
#include "app/core/RunOutcome.h"
#include "app/widgets/TTaskListDelegate.h"
#include "app/windows/ApplicationShell.h"
#include "app/windows/DesktopNotice.h"
#include "app/windows/PreviewPane.h"
#include "app/windows/WinCrop.h"
#include "app/windows/WinTrim.h"
#include "app/windows/WinWaterMark.h"
#include "app/windows/WinAbout.h"
#include "app/windows/WinFileInfo.h"
#include "app/windows/WinPreference.h"
#include "app/windows/WinProgress.h"
#include "app/windows/WinSettings.h"
#include "engine/runtime/PathUtils.h"

namespace quib {
namespace {

// These are the designed widths, indexed by task column. SizeColumns reads one entry for each
// model column, so the array must cover every column the model reports.
const int kColumnWidths[kTaskColumnCount] = {140, 65, 90, 120, 60};
// More pending files than this show the adding's progress.
constexpr int kQuietAddCount = 5;
// The longest the window spends on new rows before it handles other events.
constexpr int kAddSliceMs = 8;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The preview player, the converter and the editor players all load their libraries from this
// folder beside the executable.
std::string LibraryFolder() { return ExecutableDir() + "LibAV"; }

}  // namespace

// RunView gets the progress window through a callback because frmProgress is only created later,
// in Start. The end of a run comes back through ShowRunEnd.
TfrmMain::TfrmMain(const TMainServices& services, QWidget* parent)
    : QWidget(parent), Services(services),
      RunView(Model, FLivePicture, [this] { return frmProgress; },
              [this](int converted, int notFinished) { ShowRunEnd(converted, notFinished); }) {
  LoadSkinResources();
  GlobalObject.StartUp();
  CheckFormatFile();
  setWindowTitle(Text(GlobalObject.EditionTitle()));
  QApplication::setApplicationDisplayName(Text(GlobalObject.EditionTitle()));
  BuildWindow();
  BindPlayerLibraries();
  // RunControl is built from these settings and from RunView, so it has to come after both.
  RunSettings = GlobalObject.Settings();
  RunControl = std::make_unique<TRunControl>(CCAVC, *RunSettings, Services.Prompts, Services.Desktop, RunView);
  CCAVC.SetPreviewBitmap(true);
  UpdateCommands();
}

// The prober's callback captures this, and RunControl is given RunView. Both are released first,
// before the members they refer to are destroyed.
TfrmMain::~TfrmMain() {
  Probe.reset();
  RunControl.reset();
}

// A damaged format file is replaced, and the user told; one that cannot be
// replaced leaves nothing to convert with.
void TfrmMain::CheckFormatFile() {
  try {
    // An empty notice means the format file needed no replacing. A non-empty one is shown as a
    // warning, and startup continues.
    const std::string notice = RepairFormatFile(GlobalObject.FormatIniPath(), ShippedFormatFile());
    if (!notice.empty()) Services.Prompts.ShowMessage("Warning", notice, miWarning);
  } catch (const EDataFolderError& error) {
    Services.Prompts.ShowMessage(GlobalObject.EditionTitle(), error.what(), miError);
    // Without a usable format file the process ends here, inside the constructor.
    std::exit(1);
  }
}

void TfrmMain::BindPlayerLibraries() {
  // A failed library load is only written to the log. The window still opens.
  TZIVozuzi& player = Pane->Player();
  if (!player.LibrariesLoaded() && !player.LoadLibraries(LibraryFolder()))
    mmoLog->appendPlainText(Text(player.LastError()));
}

// -- Building the window

QPushButton* TfrmMain::CommandButton(const QString& caption, const QString& icon, const char* name) {
  auto* button = new QPushButton(QIcon(icon), caption, this);
  button->setObjectName(name);
  return button;
}

QToolButton* TfrmMain::MenuButton(const QString& caption, QMenu* menu, const char* name) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setText(caption);
  button->setMenu(menu);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setAutoRaise(true);
  return button;
}

void TfrmMain::BuildWindow() {
  mmoLog = new QPlainTextEdit(this);
  mmoLog->setObjectName("mmoLog");
  mmoLog->setReadOnly(true);
  // The log stays hidden. Library errors and the preview pane's messages are collected in it.
  mmoLog->hide();
  BuildMenus();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildTopBar());
  layout->addWidget(BuildListArea(), 1);
  layout->addWidget(BuildBottomBar());
  resize(1080, 640);
}

void TfrmMain::BuildMenus() {
  EditMenu = BuildEditMenu();
  // The list's context menu and both Edit buttons show this same menu, so the states set by
  // UpdateEditMenu apply everywhere it appears.
  ListMenu = EditMenu;
}

QMenu* TfrmMain::BuildEditMenu() {
  auto* menu = new QMenu(this);
  // Enable states are worked out just before the menu shows, not tracked on every change.
  connect(menu, &QMenu::aboutToShow, this, &TfrmMain::UpdateEditMenu);
  QAction* add = menu->addAction("&Add", this, &TfrmMain::Add);
  QAction* remove = menu->addAction("&Remove", this, &TfrmMain::Remove);
  QAction* clear = menu->addAction("&Clear", this, &TfrmMain::Clear);
  QAction* start = menu->addAction("&Start", this, &TfrmMain::Start);
  menu->addSeparator();
  actInformation = menu->addAction("Video &Information", this, &TfrmMain::ShowFileInfo);
  menu->addSeparator();
  EditorActions = {menu->addAction("&Crop", this, &TfrmMain::OpenCrop),
                   menu->addAction("&Trim", this, &TfrmMain::OpenTrim),
                   menu->addAction("&Video Effect && Water Mark", this, &TfrmMain::OpenWaterMark)};
  // RowActions need a selected row. EditorActions also need an editor player factory and no
  // conversion running. RunActions are all disabled while a conversion runs.
  RowActions = {remove, clear, start, actInformation};
  RowActions.insert(RowActions.end(), EditorActions.begin(), EditorActions.end());
  RunActions = {add, remove, clear, start};
  return menu;
}

QWidget* TfrmMain::BuildTopBar() {
  auto* bar = new QWidget(this);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(0, 0, 0, 0);
  lblTitle = new QLabel(bar);
  lblTitle->setObjectName("lblTitle");
  QFont font = lblTitle->font();
  font.setBold(true);
  // The title font is a quarter larger than the label's default.
  font.setPointSizeF(font.pointSizeF() * 1.25);
  lblTitle->setFont(font);

  auto* fileMenu = new QMenu(this);
  fileMenu->addAction("&Add", QKeySequence::Open, this, &TfrmMain::Add);
  fileMenu->addAction("&Remove", this, &TfrmMain::Remove);
  fileMenu->addAction("&Clear", this, &TfrmMain::Clear);
  fileMenu->addAction("&Start", QKeySequence(Qt::CTRL | Qt::Key_Return), this, &TfrmMain::Start);
  fileMenu->addSeparator();
  fileMenu->addAction("Se&ttings", this, &TfrmMain::OpenSettings);
  fileMenu->addAction("&Exit", QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QWidget::close);
  auto* helpMenu = new QMenu(this);
  helpMenu->addAction("&Help", QKeySequence::HelpContents, this,
                      [this] { QDesktopServices::openUrl(QUrl(Text(GlobalObject.HelpAddress()))); });
  helpMenu->addSeparator();
  helpMenu->addAction("&Support and Contact", this,
                      [] { QDesktopServices::openUrl(QUrl(QString(kSupportAddress))); });
  helpMenu->addAction("&About", this, &TfrmMain::ShowAbout);
  for (QMenu* menu : {fileMenu, helpMenu})
    for (QAction* action : menu->actions()) addAction(action);  // shortcuts work while the menu is closed
  auto* preference = new QPushButton("Pre&ference", bar);
  preference->setObjectName("btnPreference");
  preference->setFlat(true);
  connect(preference, &QPushButton::clicked, this, &TfrmMain::OpenPreferences);
  auto* website = new QPushButton("&Website", bar);
  website->setObjectName("btnWebsite");
  website->setFlat(true);
  connect(website, &QPushButton::clicked, this,
          [this] { QDesktopServices::openUrl(QUrl(Text(GlobalObject.WebsiteAddress()))); });

  layout->addWidget(lblTitle);
  layout->addStretch();
  layout->addWidget(MenuButton("&File", fileMenu, "btnFile"));
  layout->addWidget(MenuButton("&Edit", EditMenu, "btnEditMenu"));
  layout->addWidget(MenuButton("&Help", helpMenu, "btnHelp"));
  layout->addWidget(preference);
  layout->addWidget(website);
  return bar;
}

QWidget* TfrmMain::BuildListArea() {
  auto* area = new QWidget(this);
  auto* layout = new QHBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  auto* commands = new QHBoxLayout;
  btnAdd = CommandButton("Add", ":/skin/add.svg", "btnAdd");
  btnRemove = CommandButton("Remove", ":/skin/remove.svg", "btnRemove");
  btnClear = CommandButton("Clear", ":/skin/clear.svg", "btnClear");
  btnStart = CommandButton("Start", ":/skin/start.svg", "btnStart");
  btnEdit = MenuButton("Edit", EditMenu, "btnEdit");
  btnEdit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnEdit->setAutoRaise(false);
  for (QWidget* button : std::initializer_list<QWidget*>{btnAdd, btnRemove, btnClear, btnEdit, btnStart})
    commands->addWidget(button);
  commands->addStretch();
  connect(btnAdd, &QPushButton::clicked, this, &TfrmMain::Add);
  connect(btnRemove, &QPushButton::clicked, this, &TfrmMain::Remove);
  connect(btnClear, &QPushButton::clicked, this, &TfrmMain::Clear);
  connect(btnStart, &QPushButton::clicked, this, &TfrmMain::Start);
  // Delete and Space are actions on the window itself, so with Qt's default window shortcut
  // context they work while focus is anywhere in the window.
  auto* removeKey = new QAction(this);
  removeKey->setShortcut(QKeySequence::Delete);
  connect(removeKey, &QAction::triggered, this, &TfrmMain::Remove);
  addAction(removeKey);
  auto* playKey = new QAction(this);
  playKey->setShortcut(Qt::Key_Space);
  connect(playKey, &QAction::triggered, this, [this] { Pane->TogglePlay(); });
  addAction(playKey);

  lvFIles = new TFileListView(area);
  lvFIles->setObjectName("lvFIles");
  lvFIles->setModel(&Model);
  lvFIles->setItemDelegate(new TTaskListDelegate(lvFIles));
  lvFIles->SetEmptyPicture(QPixmap(Text(SkinFolder() + "lvBack.bmp")));
  lvFIles->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lvFIles, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ListMenu->popup(lvFIles->viewport()->mapToGlobal(at)); });
  // Dropped paths go through AddPaths, just as chosen files do, so folders are expanded and
  // duplicates skipped.
  connect(lvFIles, &TFileListView::FilesDropped, this, [this](const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths) files.push_back(path.toStdString());
    AddPaths(files);
  });
  // The widths are set again after each model reset, since the header's sections come from the
  // model.
  connect(&Model, &QAbstractItemModel::modelReset, this, &TfrmMain::SizeColumns);
  connect(lvFIles, &QAbstractItemView::doubleClicked, this, [this] {
    if (SelectedRow() >= 0) Pane->Play();
  });
  AddProgress = new QProgressBar(area);
  AddProgress->setObjectName("AddProgress");
  AddProgress->setFormat("Adding files: %v of %m");
  AddProgress->hide();
  left->addLayout(commands);
  left->addWidget(lvFIles, 1);
  left->addWidget(AddProgress);

  Pane = new TPreviewPane([this] { return Settings(); }, Services.Prompts, Services.Desktop, area);
  connect(Pane, &TPreviewPane::AddRequested, this, [this] {
    // PlayAfterAdd makes FileProbed start playback once the pending files are done. Add clears it
    // when the file dialog is cancelled.
    PlayAfterAdd = true;
    Add();
  });
  Pane->SetRows(&Model, lvFIles);
  Pane->SetLog(mmoLog);
  auto* right = new QVBoxLayout;
  right->addWidget(Pane);
  right->addStretch();
  right->addLayout(BuildShareButtons());
  layout->addLayout(left, 1);
  layout->addLayout(right);
  return area;
}

// The buttons that share the product page on other sites.
QHBoxLayout* TfrmMain::BuildShareButtons() {
  static const struct {
    TShareSite Site;
    const char* Hint;
    const char* Icon;
  } kSites[] = {
      {ssFacebook, "Facebook", ":/skin/share-facebook.svg"}, {ssGoogle, "Google", ":/skin/share-google.svg"},
      {ssTwitter, "Twitter", ":/skin/share-twitter.svg"},    {ssDelicious, "Delicious", ":/skin/share-delicious.svg"},
      {ssDigg, "Digg", ":/skin/share-digg.svg"},             {ssStumbleupon, "Stumbleupon", ":/skin/share-stumbleupon.svg"},
      {ssReddit, "Reddit", ":/skin/share-reddit.svg"},
  };
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (const auto& site : kSites) {
    auto* button = new TImageButton(site.Icon, site.Hint, this);
    button->setIconSize({20, 20});
    connect(button, &QToolButton::clicked, this, [this, site = site.Site] {
      QDesktopServices::openUrl(QUrl(Text(ShareAddress(site, GlobalObject.WebsiteAddress()))));
    });
    row->addWidget(button);
  }
  return row;
}

QWidget* TfrmMain::BuildBottomBar() {
  auto* bar = new QWidget(this);
  auto* grid = new QGridLayout(bar);
  grid->setContentsMargins(0, 0, 0, 0);
  FormatSelector = new TFormatSelector(spMainWindow, bar);
  FormatSelector->setObjectName("FormatSelector");
  edDirectory = new QLineEdit(bar);
  edDirectory->setObjectName("edDirectory");
  edDirectory->setReadOnly(true);
  QPalette palette = edDirectory->palette();
  palette.setColor(QPalette::Base, QColor(246, 247, 248));
  edDirectory->setPalette(palette);
  auto* open = CommandButton("Open", ":/skin/folder.svg", "btnOpen");
  auto* browse = CommandButton("Browse", {}, "btnBrowse");
  auto* options = CommandButton("Settings", ":/skin/settings.svg", "btnOptions");
  btnStartBelow = CommandButton("Start", ":/skin/start.svg", "btnStartBelow");
  btnStartBelow->setIconSize({32, 32});
  btnStartBelow->setMinimumHeight(52);
  btnPause = CommandButton("Pause", ":/skin/pause.svg", "btnPause");
  btnResume = CommandButton("Resume", ":/skin/play.svg", "btnResume");
  btnCancel = CommandButton("Cancel", ":/skin/stop.svg", "btnCancel");
  connect(open, &QPushButton::clicked, this, &TfrmMain::OpenOutputFolder);
  connect(browse, &QPushButton::clicked, this, &TfrmMain::Browse);
  connect(options, &QPushButton::clicked, this, &TfrmMain::OpenSettings);
  connect(btnStartBelow, &QPushButton::clicked, this, &TfrmMain::Start);
  connect(btnPause, &QPushButton::clicked, this, [this] { if (frmProgress) frmProgress->Pause(); });
  connect(btnResume, &QPushButton::clicked, this, [this] { if (frmProgress) frmProgress->Resume(); });
  // Pause, Resume and Cancel act only when a progress window exists. Cancel rejects that window.
  connect(btnCancel, &QPushButton::clicked, this, [this] { if (frmProgress) frmProgress->reject(); });

  grid->addWidget(new QLabel("Output format:", bar), 0, 0);
  grid->addWidget(FormatSelector, 0, 1);
  grid->addWidget(options, 0, 2);
  grid->addWidget(new QLabel("Output folder:", bar), 1, 0);
  grid->addWidget(edDirectory, 1, 1);
  auto* folderButtons = new QHBoxLayout;
  folderButtons->addWidget(open);
  folderButtons->addWidget(browse);
  grid->addLayout(folderButtons, 1, 2);
  auto* run = new QHBoxLayout;
  run->addWidget(btnPause);
  run->addWidget(btnResume);
  run->addWidget(btnCancel);
  // The large Start button spans the format row and the folder row in the last column.
  grid->addWidget(btnStartBelow, 0, 3, 2, 1);
  grid->addLayout(run, 2, 1, 1, 3, Qt::AlignRight);
  grid->setColumnStretch(1, 1);
  // The bar starts in the not-running state, which also calls UpdateCommands. That reads the
  // list-area buttons and Pane, so BuildListArea must run before this.
  SetRunning(false);
  return bar;
}

// The designed widths, wide enough for each caption; the source takes the room left.
void TfrmMain::SizeColumns() {
  QHeaderView* header = lvFIles->header();
  for (int column = 0; column < Model.columnCount(); ++column) {
    const QString caption = Model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The needed width is the caption's width plus 16 pixels. For example, an 80-pixel caption
    // needs 96. A column designed at 65 then gets 96, and one designed at 140 keeps 140.
    const int needed = header->fontMetrics().horizontalAdvance(caption) + 16;
    lvFIles->setColumnWidth(column, std::max(kColumnWidths[column], needed));
  }
  // The source column takes the free room, and the other columns keep their widths.
  if (Model.columnCount() > 0) header->setSectionResizeMode(tcSource, QHeaderView::Stretch);
  header->setStretchLastSection(false);
}

// -- First show and closing

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shown makes FirstShow run only on the first show, not each time the window is shown again.
  if (Shown) return;
  Shown = true;
  FirstShow();
}

void TfrmMain::FirstShow() {
  const TSettingsStore settings = Settings();
  CheckStartupFolders(settings);
  edDirectory->setText(Text(settings.OutputDir()));
  Pane->LoadVolume();
  GlobalObject.SetVersionText(TGlobalObject::GetVersionText());
  lblTitle->setText(Text(GlobalObject.EditionTitle() + GlobalObject.VersionText()));
  FormatSelector->Fill(settings, Text(settings.FormatName()));
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // Closing asks first. Answering No ignores the event, and the window stays open.
  if (!Services.Prompts.AskYesNo("Warning", "Do you really want to exit?")) {
    event->ignore();
    return;
  }
  // The format choice is saved. Then the run control is dropped before the converter is stopped,
  // and after that the preview player and the prober go.
  FormatSelector->SaveState();
  RunControl.reset();
  CCAVC.Stop(true);
  Pane->ClosePlayer();
  Probe.reset();
  event->accept();
}

// -- Commands

void TfrmMain::UpdateCommands() {
  // Remove, Clear and both Start buttons need at least one row. Add is governed only by
  // SetRunning.
  const bool hasRows = Model.rowCount() > 0;
  btnRemove->setEnabled(hasRows);
  btnClear->setEnabled(hasRows);
  btnStart->setEnabled(hasRows);
  btnStartBelow->setEnabled(hasRows);
  Pane->UpdateNeighbours();
}

void TfrmMain::UpdateEditMenu() {
  const bool rowSelected = Model.rowCount() > 0 && SelectedRow() >= 0;
  for (QAction* action : RowActions) action->setEnabled(rowSelected);
  for (QAction* action : EditorActions) action->setEnabled(rowSelected && EditorPlayers && !FRunning);
}

int TfrmMain::SelectedRow() const {
  const QModelIndexList rows = lvFIles->selectionModel()->selectedRows();
  // Only the first selected row counts. -1 means no row is selected.
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TfrmMain::SelectRow(int row) {
  // Rows out of range are ignored, so selection is unchanged.
  if (row < 0 || row >= Model.rowCount()) return;
  lvFIles->setCurrentIndex(Model.index(row, 0));
  lvFIles->selectionModel()->select(Model.index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TfrmMain::LoadConverterLibraries() { return CCAVC.LoadLibraries(LibraryFolder()); }

void TfrmMain::Add() {
  // Nothing is added unless the converter libraries load. The extension list is filled once, on
  // first use.
  if (!LoadConverterLibraries()) return;
  if (MediaExtensions.empty()) MediaExtensions = DemuxableExtensions();
  const std::vector<std::string> files = Services.Dialogs.OpenFiles(this, AddDialogFilters(MediaExtensions));
  if (files.empty()) {
    // A cancelled dialog also drops a pending request to play after adding.
    PlayAfterAdd = false;
    return;
  }
  AddPaths(files);
}

void TfrmMain::AddPaths(const std::vector<std::string>& paths) {
  if (!LoadConverterLibraries()) return;
  if (MediaExtensions.empty()) MediaExtensions = DemuxableExtensions();
  std::vector<std::string> fresh;
  // A file is skipped if it already has a row, is still queued for probing, or repeats within this
  // batch. A file dropped both alone and inside a dropped folder is queued once.
  for (const std::string& file : ExpandFolders(paths, MediaExtensions))
    if (!Model.Contains(file) && std::find(Queued.begin(), Queued.end(), file) == Queued.end() &&
        std::find(fresh.begin(), fresh.end(), file) == fresh.end())
      fresh.push_back(file);
  if (fresh.empty()) return;
  if (!Probe) Probe = std::make_unique<TBackgroundProbe>([this](const TProbedFile& file) { Delivered(file); });
  // The totals restart only when nothing is pending. A batch added while others are still probing
  // extends the count and keeps the earlier target. For example, with 4 of 10 left, adding 3 gives
  // a total of 13 with 7 pending.
  if (Queued.empty()) {
    AddTotal = 0;
    AddTarget = AddTargetOf(Settings(), Services.Prompts);
  }
  AddTotal += static_cast<int>(fresh.size());
  Queued.insert(Queued.end(), fresh.begin(), fresh.end());
  Probe->Queue(fresh);
  UpdateAddProgress();
}

// On the prober's worker: the first file of a batch wakes the main thread.
// The wake-up is posted by name, so that Qt makes the queued call itself and
// the files pass only through ProbedLock.
void TfrmMain::Delivered(const TProbedFile& file) {
  bool first;
  {
    std::lock_guard guard(ProbedLock);
    Probed.push_back(file);
    first = Probed.size() == 1;
  }
  if (first) QMetaObject::invokeMethod(this, "TakeProbedFiles", Qt::QueuedConnection);
}

// Rows for the probed files, a few milliseconds' worth at a time, so the
// window stays responsive while many files arrive.
void TfrmMain::TakeProbedFiles() {
  // Rows are added in slices of kAddSliceMs. The time check comes before each file is taken, so
  // every call adds at least one row.
  QElapsedTimer spent;
  spent.start();
  for (;;) {
    TProbedFile file;
    {
      std::lock_guard guard(ProbedLock);
      // Once the list is empty, the next Delivered finds a size of 1 and posts a fresh call.
      if (Probed.empty()) return;
      if (spent.elapsed() >= kAddSliceMs) {
        // The list is still non-empty here, so Delivered will not post. This re-queued call is the
        // one that carries on.
        QMetaObject::invokeMethod(this, &TfrmMain::TakeProbedFiles, Qt::QueuedConnection);
        return;
      }
      file = std::move(Probed.front());
      Probed.pop_front();
    }
    FileProbed(file);
  }
}

void TfrmMain::FileProbed(const TProbedFile& file) {
  // The file leaves the queue whether or not it becomes a row.
  Queued.erase(std::find(Queued.begin(), Queued.end(), file.File));
  UpdateAddProgress();
  // A file that already has a row, or that AddedFileRecord turns down, adds no row.
  if (!Model.Contains(file.File))
    if (std::optional<TlvFilesRecord> item = AddedFileRecord(AddTarget, file)) {
      Model.Append(std::move(*item));
      // The first row is selected when it is the only row or when nothing is selected.
      if (Model.rowCount() == 1 || SelectedRow() < 0) SelectRow(0);
      UpdateCommands();
    }
  // Playback waits until every queued file has been handled, and needs at least one row.
  if (Queued.empty() && PlayAfterAdd) {
    PlayAfterAdd = false;
    if (Model.rowCount() > 0) Pane->Play();
  }
}

void TfrmMain::UpdateAddProgress() {
  const int pending = static_cast<int>(Queued.size());
  // The bar shows only while more than kQuietAddCount files are pending. For example, 6 pending
  // out of 20 shows 14 of 20.
  AddProgress->setVisible(pending > kQuietAddCount);
  AddProgress->setRange(0, AddTotal);
  AddProgress->setValue(AddTotal - pending);
}

void TfrmMain::Remove() {
  const int row = SelectedRow();
  if (row < 0) return;
  Model.Remove(row);
  if (Model.rowCount() == 0) {
    Pane->Stop();
  } else {
    // The selection moves to the row that took the removed row's place. Removing the last of 5
    // rows (row 4) selects row 3.
    SelectRow(std::min(row, Model.rowCount() - 1));
  }
  UpdateCommands();
}

void TfrmMain::Clear() {
  if (Model.rowCount() == 0) return;
  // Clearing also empties the converter's task list.
  CCAVC.ClearTasks();
  Model.Clear();
  Pane->Stop();
  UpdateCommands();
}

void TfrmMain::Start() {
  std::vector<TTaskRow> rows;
  // Each task row points into the model and carries its tick. If no row is ticked, nothing starts.
  for (int row = 0; row < Model.rowCount(); ++row) rows.push_back({&Model.Item(row), Model.Ticked(row)});
  if (std::none_of(rows.begin(), rows.end(), [](const TTaskRow& row) { return row.Ticked; })) return;
  Pane->Stop();
  RunView.Begin();
  for (int row = 0; row < Model.rowCount(); ++row)
    if (Model.Ticked(row)) Model.SetProgress(row, {});
  // If Prepare fails, the converter's tasks are cleared and the method returns before SetRunning,
  // so the commands stay enabled.
  if (!RunControl->Prepare(rows, Settings().FormatCode())) {
    CCAVC.ClearTasks();
    return;
  }
  // The progress window is created once and reused for later runs.
  if (!frmProgress) {
    frmProgress = new TfrmProgress(CCAVC, FLivePicture, this);
    connect(frmProgress, &TfrmProgress::PausedChanged, this, [this](bool paused) {
      btnPause->setEnabled(!paused);
      btnResume->setEnabled(paused);
    });
    connect(frmProgress, &TfrmProgress::SnapshotRequested, this, &TfrmMain::SnapshotFromProgress);
  }
  SetRunning(true);
  // exec runs a modal loop until the progress window closes.
  frmProgress->exec();
}

void TfrmMain::SetRunning(bool running) {
  FRunning = running;
  for (QAction* action : RunActions) action->setEnabled(!running);
  btnAdd->setEnabled(!running);
  btnPause->setEnabled(running);
  // Resume starts disabled in both states. It is enabled only through PausedChanged.
  btnResume->setEnabled(false);
  btnCancel->setEnabled(running);
  if (!running) UpdateCommands();
}

void TfrmMain::ShowRunEnd(int converted, int notFinished) {
  SetRunning(false);
  ShowDesktopNotice(Text(GlobalObject.EditionTitle()), Text(RunSummaryText(converted, notFinished)));
}

void TfrmMain::SnapshotFromProgress() {
  if (frmProgress) Pane->SnapshotOfRun(FLivePicture, frmProgress->Picture());
}

void TfrmMain::OpenOutputFolder() {
  const std::string folder = Settings().OutputDir();
  // The folder opened comes from the settings, not from the field. It opens only when the field
  // shows more than two characters.
  if (edDirectory->text().size() > 2) Services.Desktop.OpenFolder(folder);
}

void TfrmMain::Browse() {
  const std::string chosen = Services.Dialogs.ChooseFolder(this);
  const TFolderChoice choice =
      ApplyChosenFolder(Settings(), ofConverted, edDirectory->text().toStdString(), chosen, Services.Prompts);
  // The field changes only when the choice was stored or replaced.
  if (choice.Result == fcStored || choice.Result == fcReplaced) edDirectory->setText(Text(choice.Folder));
}

void TfrmMain::OpenSettings() {
  // The selector's state is saved first, and the selector is refilled only when the settings
  // window is accepted.
  FormatSelector->SaveState();
  if (!frmSettings) frmSettings = new TfrmSettings(Services.Prompts, this);
  if (frmSettings->Execute(Settings()) == QDialog::Accepted)
    FormatSelector->Fill(Settings(), Text(Settings().FormatName()));
}

void TfrmMain::OpenPreferences() {
  if (!frmPreference) frmPreference = new TfrmPreference(Services, this);
  frmPreference->Execute(Settings());
}

void TfrmMain::ShowFileInfo() {
  const int row = SelectedRow();
  TfrmFileInfo window(this);
  // With no row selected, the window gets an empty file name.
  window.Execute(row >= 0 ? Model.Item(row).SourceFile : std::string());
}

void TfrmMain::ShowAbout() {
  TfrmAbout about(GlobalObject, this);
  about.exec();
}

void TfrmMain::SetEditorPlayers(TEditorPlayerFactory factory) { EditorPlayers = std::move(factory); }

int TfrmMain::EditorRow() {
  if (Model.rowCount() == 0) return -1;
  // When no row is selected, the editors fall back to the first row.
  if (SelectedRow() < 0) SelectRow(0);
  return SelectedRow();
}

void TfrmMain::OpenTrim() {
  const int row = EditorRow();
  if (row < 0 || !EditorPlayers) return;
  Pane->Stop();
  // The trim window is created once, with a single player from the factory. Crop and watermark
  // windows are made fresh each time, each with a new player.
  if (!frmTrim) frmTrim = new TfrmTrim(EditorPlayers(), [this] { return Settings(); }, this);
  frmTrim->Execute(Model.Item(row));
  // The model is told about the row after the editor returns, whether it was accepted or
  // cancelled.
  Model.ItemChanged(row);
}

void TfrmMain::OpenCrop() {
  const int row = EditorRow();
  if (row < 0 || !EditorPlayers) return;
  Pane->Stop();
  TfrmCrop crop(EditorPlayers(), [this] { return Settings(); }, this);
  crop.Execute(Model.Item(row));
  Model.ItemChanged(row);
  Pane->LoadVolume();  // the editor writes volume and mute
}

void TfrmMain::OpenWaterMark() {
  const int row = EditorRow();
  if (row < 0 || !EditorPlayers) return;
  Pane->Stop();
  TfrmWaterMark waterMark(EditorPlayers(), [this] { return Settings(); }, Services, this);
  waterMark.Execute(Model.Item(row));
  Model.ItemChanged(row);
}

}  // namespace quib
