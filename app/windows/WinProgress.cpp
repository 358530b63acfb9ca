// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/WinProgress.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/PictureFit.h"

namespace quib {
namespace {

// Both the preview label and the drawn picture use this fixed size.
const QSize kPictureSize(372, 210);

}  // namespace

// The component and the live picture are held by reference, so both must outlive the window. The
// live picture is read as it is at each tick.
TfrmProgress::TfrmProgress(DEVevuzUZU& component, const QImage& livePicture, QWidget* parent)
    : QDialog(parent), Component(component), LivePicture(livePicture), FPicture(kPictureSize, QImage::Format_RGB32) {
  setWindowTitle("Progress");
  setModal(true);
  imgPreview = new QLabel(this);
  imgPreview->setObjectName("imgPreview");
  imgPreview->setFixedSize(kPictureSize);
  auto* grid = new QGridLayout;
  lblTime = AddFigure(grid, 0, "Current Time:", "lblTime");
  lblLength = AddFigure(grid, 1, "Length:", "lblLength");
  lblSize = AddFigure(grid, 2, "File Size:", "lblSize");
  lblProgress = AddFigure(grid, 3, "Progress:", "lblProgress");
  lblOutput = AddFigure(grid, 4, "File:", "lblOutput");
  progbarFile = new QProgressBar(this);
  progbarFile->setObjectName("progbarFile");
  ckShutDown = new QCheckBox("Shut down computer after conversion", this);
  ckShutDown->setObjectName("ckShutDown");
  ckOpen = new QCheckBox("Open the output folder after conversion", this);
  ckOpen->setObjectName("ckOpen");
  btnPause = new QPushButton("Pause", this);
  btnPause->setObjectName("btnPause");
  btnResume = new QPushButton("Resume", this);
  btnResume->setObjectName("btnResume");
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  imgbtnSnap = new TImageButton(":/skin/snapshot.svg", "Save snapshot picture", this);
  imgbtnSnap->setObjectName("imgbtnSnap");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(imgbtnSnap);
  buttons->addStretch();
  buttons->addWidget(btnPause);
  buttons->addWidget(btnResume);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(imgPreview, 0, Qt::AlignHCenter);
  layout->addLayout(grid);
  layout->addWidget(progbarFile);
  layout->addWidget(ckOpen);
  layout->addWidget(ckShutDown);
  layout->addStretch();
  layout->addLayout(buttons);

  connect(btnPause, &QPushButton::clicked, this, &TfrmProgress::Pause);
  connect(btnResume, &QPushButton::clicked, this, &TfrmProgress::Resume);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmProgress::reject);
  connect(imgbtnSnap, &QToolButton::clicked, this, &TfrmProgress::SnapshotRequested);
  Timer1.setInterval(100);
  connect(&Timer1, &QTimer::timeout, this, &TfrmProgress::DrawLivePicture);
}

// The values can be selected with the mouse so they can be copied. Column 1 stretches, so long
// output names get the spare width.
QLabel* TfrmProgress::AddFigure(QGridLayout* grid, int row, const QString& caption, const char* name) {
  auto* value = new QLabel(this);
  value->setObjectName(name);
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(new QLabel(caption, this), row, 0);
  grid->addWidget(value, row, 1);
  grid->setColumnStretch(1, 1);
  return value;
}

// Every field is reset on each show, so the same window can serve another run. The timer starts
// before the component's task is started.
void TfrmProgress::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  resize(420, 460);
  for (QLabel* label : {lblTime, lblLength, lblSize, lblProgress, lblOutput}) label->clear();
  ckOpen->setChecked(true);
  btnPause->setEnabled(true);
  btnResume->setEnabled(false);
  ClearPicture();
  progbarFile->setRange(0, 100);
  progbarFile->setValue(0);
  Timer1.start();
  Component.StartTask(1);
}

void TfrmProgress::ShowFigures(int percent, const QString& elapsed, const QString& length, const QString& size,
                               const QString& counter, const QString& output) {
  // A negative percent leaves the bar unchanged while the labels are still updated.
  if (percent >= 0) SetBar(percent);
  lblTime->setText(elapsed);
  lblLength->setText(length);
  lblSize->setText(size);
  lblProgress->setText(counter);
  lblOutput->setText(output);
}

// For example, 130 shows as 100 and -5 as 0.
void TfrmProgress::SetBar(int percent) { progbarFile->setValue(std::clamp(percent, 0, 100)); }

void TfrmProgress::ClearPicture() {
  FPicture.fill(kPictureFill);
  imgPreview->setPixmap(QPixmap::fromImage(FPicture));
}

void TfrmProgress::DrawLivePicture() {
  // An empty live picture skips the redraw, keeping whatever was last drawn (the plain fill after
  // showEvent).
  if (LivePicture.width() <= 0 || LivePicture.height() <= 0) return;
  // Filling first paints the area that FittedRect leaves outside the live picture in the fill
  // colour rather than a previous frame.
  FPicture.fill(kPictureFill);
  QPainter painter(&FPicture);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(FittedRect(LivePicture.size(), FPicture.size()), LivePicture);
  painter.end();
  imgPreview->setPixmap(QPixmap::fromImage(FPicture));
}

// PausedChanged lets other code follow the paused state. The button states ensure only one of
// Pause and Resume can be pressed.
void TfrmProgress::Pause() {
  Component.Pause();
  btnPause->setEnabled(false);
  btnResume->setEnabled(true);
  emit PausedChanged(true);
}

void TfrmProgress::Resume() {
  Component.Resume();
  btnPause->setEnabled(true);
  btnResume->setEnabled(false);
  emit PausedChanged(false);
}

// Calls QDialog::done directly rather than reject, so the run is not stopped. When the window is
// already hidden, only the timer is stopped.
void TfrmProgress::Finish() {
  Timer1.stop();
  if (isVisible()) QDialog::done(Accepted);
}

// Cancel, the Escape key and the window's close box all end here in a QDialog, so each way of
// closing stops the timer and the component before the window closes.
void TfrmProgress::reject() {
  Timer1.stop();
  Component.Stop(true);
  QDialog::reject();
}

}  // namespace quib
