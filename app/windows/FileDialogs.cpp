// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/FileDialogs.h"

#include <QFileDialog>

#include "app/windows/directory.h"

namespace quib {

std::vector<std::string> TStandardFileDialogs::OpenFiles(QWidget* parent, const std::vector<std::string>& filters) {
  QStringList filterList;
  for (const std::string& filter : filters) filterList << QString::fromStdString(filter);
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(filterList);
  // Cancel or close yields an empty list; the filters are passed through unchanged.
  if (dialog.exec() != QDialog::Accepted) return {};
  std::vector<std::string> files;
  for (const QString& file : dialog.selectedFiles()) files.push_back(file.toStdString());
  return files;
}

std::string TStandardFileDialogs::ChooseFolder(QWidget* parent) {
  TfmDirectory chooser(parent);
  // What exec returns is not checked; the answer is whatever the chooser's Result holds.
  chooser.exec();
  return chooser.Result();
}

}  // namespace quib
