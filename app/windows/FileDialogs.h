// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The dialogs that ask the user for files and folders. Tests replace them
// with answers of their own.

#include <QWidget>

#include <string>
#include <vector>

namespace quib {

class TFileDialogs {
public:
  virtual ~TFileDialogs() = default;
  // Existing files, several at once; none after Cancel. filters: "Name (*.a *.b)".
  virtual std::vector<std::string> OpenFiles(QWidget* parent, const std::vector<std::string>& filters) = 0;
  // A folder from the folder chooser; empty after Cancel.
  virtual std::string ChooseFolder(QWidget* parent) = 0;
};

// The system's open dialog and the converter's folder chooser.
class TStandardFileDialogs : public TFileDialogs {
public:
  std::vector<std::string> OpenFiles(QWidget* parent, const std::vector<std::string>& filters) override;
  std::string ChooseFolder(QWidget* parent) override;
};

}  // namespace quib
