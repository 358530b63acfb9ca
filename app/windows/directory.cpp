// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/directory.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "app/core/GlobalUnit.h"

namespace quib {

// The test uses the file system type: ISO 9660 and UDF count as optical discs. Any other type,
// including an empty one for a path QStorageInfo cannot resolve, counts as not on a disc.
bool IsOnOpticalDisc(const QString& folder) {
  const QByteArray type = QStorageInfo(folder).fileSystemType();
  return type == "iso9660" || type == "udf";
}

TfmDirectory::TfmDirectory(QWidget* parent)
    : QDialog(parent), Folders(new QFileSystemModel(this)), Tree(new QTreeView(this)) {
  setWindowTitle("Browse");
  resize(322, 351);
  // Only folders are listed, without the . and .. entries.
  Folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  Folders->setRootPath("/");
  Tree->setObjectName("stview_selectdir");
  Tree->setModel(Folders);
  // Only the name column stays visible. The size, type and date columns of QFileSystemModel are
  // hidden.
  for (int column = 1; column < Folders->columnCount(); ++column) Tree->hideColumn(column);
  Tree->header()->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  OkButton = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Please select an output directory:", this));
  layout->addWidget(Tree, 1);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfmDirectory::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TfmDirectory::reject);
  connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfmDirectory::UpdateOk);
  // The tree starts at the home folder. Through UpdateOk this also sets whether OK is enabled at
  // first.
  SelectFolder(QDir::homePath());
}

void TfmDirectory::SelectFolder(const QString& folder) {
  // An unknown path gives an invalid index, which leaves no current item and OK disabled.
  const QModelIndex index = Folders->index(folder);
  Tree->setCurrentIndex(index);
  Tree->scrollTo(index);
  UpdateOk();
}

void TfmDirectory::UpdateOk() { OkButton->setEnabled(Tree->currentIndex().isValid()); }

void TfmDirectory::accept() {
  const QString folder = Folders->filePath(Tree->currentIndex());
  // A refused folder keeps the dialog open. FResult is cleared and accept returns without closing,
  // so the user can pick again.
  if (IsOnOpticalDisc(folder)) {
    FResult.clear();
    QMessageBox::information(this, kApplicationTitle,
                             "Output folder cannot be located in CD-ROM.Please select another folder.");
    return;
  }
  FResult = folder.toStdString();
  QDialog::accept();
}

void TfmDirectory::reject() {
  FResult.clear();
  QDialog::reject();
}

}  // namespace quib
