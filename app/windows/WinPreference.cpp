// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/WinPreference.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <thread>

#include "app/core/FolderChecks.h"
#include "app/core/FolderChoice.h"
#include "app/core/GlobalUnit.h"
#include "app/windows/NamedControls.h"

namespace quib {
// The services are copied into the window's own member; the settings are not known until Prepare
// runs.
TfrmPreference::TfrmPreference(const TMainServices& services, QWidget* parent) : QDialog(parent), Services(services) {
  setWindowTitle("Preference");
  edtSnapDirectory = new QLineEdit(this);
  edtSnapDirectory->setObjectName("edtSnapDirectory");
  edtSnapDirectory->setReadOnly(true);
  edtSnapDirectory->setMinimumWidth(300);  // long folder names stay readable
  auto* open = NamedButton("&Open", "btnOpen", this);
  auto* browse = NamedButton("&Brows", "btnBrowse", this);
  connect(open, &QPushButton::clicked, this, &TfrmPreference::OpenFolder);
  connect(browse, &QPushButton::clicked, this, &TfrmPreference::Browse);
  ckFullSize = new QCheckBox("Full Size", this);
  ckFullSize->setObjectName("ckFullSize");
  ckSmallSize = new QCheckBox("Small Size", this);
  ckSmallSize->setObjectName("ckSmallSize");
  ckBmp = new QCheckBox("BMP", this);
  ckBmp->setObjectName("ckBmp");
  ckJpg = new QCheckBox("JPG", this);
  ckJpg->setObjectName("ckJpg");
  // Each box is wired to its partner in both directions, so one of Full Size and Small Size, and
  // one of BMP and JPG, always stays ticked. The clicked signal fires only for user clicks, so
  // Prepare and Default can set any state without interference.
  for (auto [one, other] : {std::pair{ckFullSize, ckSmallSize}, {ckSmallSize, ckFullSize}, {ckBmp, ckJpg},
                            {ckJpg, ckBmp}})
    connect(one, &QCheckBox::clicked, this, [this, one, other] { KeepOneTicked(one, other); });
  // toggled also fires when JPG is ticked or unticked in code, so Default's untick disables the
  // quality controls.
  connect(ckJpg, &QCheckBox::toggled, this, &TfrmPreference::EnableQuality);
  spedCmp = new QSpinBox(this);
  spedCmp->setObjectName("spedCmp");
  spedCmp->setRange(1, 100);
  trcCmp = new TTrackBar2(this);
  trcCmp->setObjectName("trcCmp");
  trcCmp->SetRange(1, 100);
  // Both the spin box and the track bar route through SetQuality. It sets the other control only
  // when its value differs, so the echo stops after one round instead of looping.
  connect(spedCmp, &QSpinBox::valueChanged, this, &TfrmPreference::SetQuality);
  connect(trcCmp, &TTrackBar2::Changed, this, [this] { SetQuality(trcCmp->PositionL()); });

  auto* snapshots = new QGroupBox("Snapshot", this);
  auto* grid = new QGridLayout(snapshots);
  grid->addWidget(new QLabel("Folder:", snapshots), 0, 0);
  grid->addWidget(edtSnapDirectory, 0, 1, 1, 2);
  grid->addWidget(open, 0, 3);
  grid->addWidget(browse, 0, 4);
  grid->addWidget(ckFullSize, 1, 1);
  grid->addWidget(ckSmallSize, 1, 2);
  grid->addWidget(ckBmp, 2, 1);
  grid->addWidget(ckJpg, 2, 2);
  grid->addWidget(new QLabel("Jpg Compression Quality:", snapshots), 3, 0, 1, 2);
  grid->addWidget(trcCmp, 3, 2, 1, 2);
  grid->addWidget(spedCmp, 3, 4);

  auto* priority = new QGroupBox("Work priority", this);
  priority->setObjectName("rdGrpPriority");
  auto* priorities = new QHBoxLayout(priority);
  rdGrpPriority = new QButtonGroup(this);
  int id = 0;
  // Button ids follow the list order, 0 to 3, and the stored priority is that id; id 1 is Normal,
  // which Default selects.
  for (const char* item : {"Idle", "Normal", "Lower", "Lowest"}) {
    auto* radio = new QRadioButton(item, priority);
    rdGrpPriority->addButton(radio, id++);
    priorities->addWidget(radio);
  }

  // Entry 0 lets the libraries use every core; entry n is n threads.
  cmbThreads = new QComboBox(this);
  cmbThreads->setObjectName("cmbThreads");
  cmbThreads->addItem("Automatic");
  // hardware_concurrency may return 0 when unknown, and max keeps at least the entry "1". On 8
  // cores the entries are Automatic and 1 to 8, so each index equals its thread count.
  for (unsigned count = 1; count <= std::max(std::thread::hardware_concurrency(), 1u); ++count)
    cmbThreads->addItem(QString::number(count));
  auto* cores = new QHBoxLayout;
  cores->addWidget(new QLabel("Processor cores for conversion", this));
  cores->addWidget(cmbThreads);
  cores->addStretch();

  auto* buttons = new QHBoxLayout;
  auto* defaults = NamedButton("&Default", "btnDefault", this);
  auto* ok = NamedButton("&Ok", "btnOk", this);
  auto* cancel = NamedButton("&Cancel", "btnCancel", this);
  ok->setDefault(true);
  connect(defaults, &QPushButton::clicked, this, &TfrmPreference::Default);
  connect(ok, &QPushButton::clicked, this, &TfrmPreference::accept);
  connect(cancel, &QPushButton::clicked, this, &TfrmPreference::reject);
  buttons->addWidget(defaults);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(snapshots);
  layout->addWidget(priority);
  layout->addLayout(cores);
  layout->addStretch();
  layout->addLayout(buttons);
  resize(480, 390);
}

int TfrmPreference::Execute(const TSettingsStore& settings) {
  Prepare(settings);
  return exec();
}

// The settings handle is kept for later use by OpenFolder, Browse and accept.
void TfrmPreference::Prepare(const TSettingsStore& settings) {
  Settings = settings;
  const std::string stored = settings.SnapOutputDir();
  const std::string folder = UsableStoredFolder(stored);
  // When the stored folder is unusable and gets replaced, the replacement is written back at once,
  // even if the window is later cancelled.
  if (folder != stored) settings.SetSnapOutputDir(folder);
  edtSnapDirectory->setText(QString::fromStdString(folder));
  ckFullSize->setChecked(settings.SnapFullSize());
  ckSmallSize->setChecked(settings.SnapSmallSize());
  ckBmp->setChecked(settings.SnapBmp());
  ckJpg->setChecked(settings.SnapJpg());
  // Called directly because toggled fires only on a change. If JPG is already in its stored state,
  // the quality controls would otherwise keep their initial enabled state.
  EnableQuality();
  // A stored quality outside 1 to 100 is ignored by SetQuality, so the controls keep their
  // previous value.
  SetQuality(settings.JpgCompression());
  // A stored priority with no matching button leaves the radio buttons as they were.
  if (QAbstractButton* item = rdGrpPriority->button(settings.Priority())) item->setChecked(true);
  // A stored count above this machine's cores selects the last entry: for example, 16 on an 8-core
  // machine shows 8.
  cmbThreads->setCurrentIndex(std::min(settings.Threads(), cmbThreads->count() - 1));
}

void TfrmPreference::KeepOneTicked(QCheckBox* clicked, QCheckBox* partner) {
  if (!clicked->isChecked() && !partner->isChecked()) clicked->setChecked(true);
}

// Values outside the spin box's 1 to 100 range are dropped, and neither control changes.
void TfrmPreference::SetQuality(int quality) {
  if (quality < 1 || quality > 100) return;
  if (spedCmp->value() != quality) spedCmp->setValue(quality);
  if (trcCmp->PositionL() != quality) trcCmp->SetPositionL(quality);
}

void TfrmPreference::EnableQuality() {
  spedCmp->setEnabled(ckJpg->isChecked());
  trcCmp->setEnabled(ckJpg->isChecked());
}

// Only the controls change here; nothing is stored until OK.
void TfrmPreference::Default() {
  edtSnapDirectory->setText(QString::fromStdString(DefaultVideoFolder()));
  ckBmp->setChecked(true);
  ckJpg->setChecked(false);
  ckFullSize->setChecked(true);
  ckSmallSize->setChecked(false);
  if (QAbstractButton* normal = rdGrpPriority->button(1)) normal->setChecked(true);
  cmbThreads->setCurrentIndex(0);
  SetQuality(20);
}

void TfrmPreference::OpenFolder() {
  // Opens the folder held in the settings, not the shown text; text of two characters or fewer
  // counts as no folder.
  if (edtSnapDirectory->text().size() > 2) Services.Desktop.OpenFolder(Settings->SnapOutputDir());
}

void TfrmPreference::Browse() {
  const std::string chosen = Services.Dialogs.ChooseFolder(this);
  // ApplyChosenFolder decides whether and what to store. The shown text changes only for the
  // stored or replaced results, so other outcomes leave the edit as it was.
  const TFolderChoice choice = ApplyChosenFolder(*Settings, ofSnapshots, edtSnapDirectory->text().toStdString(),
                                                 chosen, Services.Prompts);
  if (choice.Result == fcStored || choice.Result == fcReplaced)
    edtSnapDirectory->setText(QString::fromStdString(choice.Folder));
}

void TfrmPreference::accept() {
  const std::string folder = edtSnapDirectory->text().toStdString();
  // An emptied folder field is stored as the default video folder.
  Settings->SetSnapOutputDir(folder.empty() ? DefaultVideoFolder() : folder);
  Settings->SetSnapBmp(ckBmp->isChecked());
  Settings->SetSnapJpg(ckJpg->isChecked());
  Settings->SetSnapFullSize(ckFullSize->isChecked());
  Settings->SetSnapSmallSize(ckSmallSize->isChecked());
  Settings->SetJpgCompression(spedCmp->value());
  // checkedId is -1 when no radio is checked, and max turns that into 0.
  Settings->SetPriority(std::max(rdGrpPriority->checkedId(), 0));
  // The combo index is stored directly as the thread count, with 0 meaning Automatic.
  Settings->SetThreads(cmbThreads->currentIndex());
  QDialog::accept();
}

}  // namespace quib
