// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The file information window "File information": the container, video and
// audio facts of a source file, from the prober. Main thread only.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <string>

class QFormLayout;

namespace quib {

class TfrmFileInfo : public QDialog {
  Q_OBJECT
public:
  explicit TfrmFileInfo(QWidget* parent = nullptr);
  // Shows the facts of the file (none for an empty name) and runs the window.
  int Execute(const std::string& sourceFile);
  // Fills the window with the file's facts.
  void ShowFile(const std::string& sourceFile);

private:
  QLineEdit* AddField(QFormLayout* form, const QString& caption, const char* name);
  void ClearFields();

  QLabel *lblSourceName, *lblFileLength;
  QLineEdit *edtFormat, *edtResloution, *edtBitRate, *edtFrameRate, *edtTotalFrame;
  QLineEdit *edtAudioForamt, *edtAudioBitRate, *edtSampleRate, *edtChannel;
};

}  // namespace quib
