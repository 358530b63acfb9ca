// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The progress window "Progress", shown modally for a conversion run: it
// starts the run when shown, redraws the live picture every 100 ms, shows
// the current task's figures, and offers Pause, Resume, Cancel and a
// snapshot. Closing it any other way than through Finish stops the run.
// Main thread only.

#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "app/widgets/TImageButton.h"
#include "engine/component/DEVevuzUZU.h"

class QGridLayout;

namespace quib {

class TfrmProgress : public QDialog {
  Q_OBJECT
public:
  // livePicture: the main window's preview picture, read at every tick.
  TfrmProgress(DEVevuzUZU& component, const QImage& livePicture, QWidget* parent = nullptr);

  static constexpr QRgb kPictureFill = qRgb(166, 202, 240);  // 15780518 as blue-green-red

  // The figures of the current task.
  void ShowFigures(int percent, const QString& elapsed, const QString& length, const QString& size,
                   const QString& counter, const QString& output);
  void SetBar(int percent);
  bool OpenFolderAfterRun() const { return ckOpen->isChecked(); }
  bool ShutDownAfterRun() const { return ckShutDown->isChecked(); }
  // The picture as drawn.
  const QImage& Picture() const { return FPicture; }
  // Ends the window after the run's last event, without stopping anything.
  void Finish();
  void Pause();
  void Resume();

  void reject() override;

signals:
  void PausedChanged(bool paused);
  void SnapshotRequested();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void DrawLivePicture();
  void ClearPicture();
  QLabel* AddFigure(QGridLayout* grid, int row, const QString& caption, const char* name);

  DEVevuzUZU& Component;
  const QImage& LivePicture;
  QImage FPicture;
  QLabel* imgPreview;
  QLabel *lblTime, *lblLength, *lblSize, *lblProgress, *lblOutput;
  QProgressBar* progbarFile;
  QPushButton *btnPause, *btnResume, *btnCancel;
  TImageButton* imgbtnSnap;
  QCheckBox *ckShutDown, *ckOpen;
  QTimer Timer1;
};

}  // namespace quib
