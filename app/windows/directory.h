// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The folder chooser "Browse": the file system's folder tree, OK and Cancel.
// Its result is the chosen folder, empty after Cancel. A folder on an
// optical disc is refused.

#include <QDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTreeView>

#include <string>

namespace quib {

class TfmDirectory : public QDialog {
  Q_OBJECT
public:
  explicit TfmDirectory(QWidget* parent = nullptr);
  const std::string& Result() const { return FResult; }
  // Selects a folder in the tree.
  void SelectFolder(const QString& folder);

  void accept() override;
  void reject() override;

private:
  void UpdateOk();

  QFileSystemModel* Folders;
  QTreeView* Tree;
  QPushButton* OkButton;
  std::string FResult;
};

// True when the folder lies on an optical disc (a CD-ROM or DVD drive).
bool IsOnOpticalDisc(const QString& folder);

}  // namespace quib
