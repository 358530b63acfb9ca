// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/WinFileInfo.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/FileInfoText.h"
#include "engine/probe/AVProbe.h"

namespace quib {
namespace {

QString Number(std::int64_t value) { return QString::number(value); }

}  // namespace

// Fills each field from the prober before the modal loop starts, so the window opens already
// showing the facts; the return value is the code from exec(), and Accepted is what the OK button
// gives.
TfrmFileInfo::TfrmFileInfo(QWidget* parent) : QDialog(parent) {
  setWindowTitle("File information");
  lblSourceName = new QLabel(this);
  lblSourceName->setObjectName("lblSourceName");
  lblSourceName->setMinimumWidth(270);  // the window widens for a long name
  lblFileLength = new QLabel(this);
  lblFileLength->setObjectName("lblFileLength");
  auto* file = new QFormLayout;
  file->addRow("File:", lblSourceName);
  file->addRow("Duration:", lblFileLength);
  auto* video = new QGroupBox("Video ", this);
  auto* videoForm = new QFormLayout(video);
  edtFormat = AddField(videoForm, "Format:", "edtFormat");
  edtResloution = AddField(videoForm, "Resloution:", "edtResloution");
  edtBitRate = AddField(videoForm, "Bit Rate:", "edtBitRate");
  edtFrameRate = AddField(videoForm, "Frame Rate:", "edtFrameRate");
  edtTotalFrame = AddField(videoForm, "Total Frame:", "edtTotalFrame");
  auto* audio = new QGroupBox("Audio", this);
  auto* audioForm = new QFormLayout(audio);
  edtAudioForamt = AddField(audioForm, "Format:", "edtAudioForamt");
  edtAudioBitRate = AddField(audioForm, "Bit Rate:", "edtAudioBitRate");
  edtSampleRate = AddField(audioForm, "Sample Rate:", "edtSampleRate");
  edtChannel = AddField(audioForm, "Channel:", "edtChannel");
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("&Ok", QDialogButtonBox::AcceptRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(file);
  layout->addWidget(video);
  layout->addWidget(audio);
  layout->addStretch();
  layout->addWidget(buttons);
  resize(420, 460);
}

QLineEdit* TfrmFileInfo::AddField(QFormLayout* form, const QString& caption, const char* name) {
  auto* field = new QLineEdit(this);
  field->setObjectName(name);
  field->setReadOnly(true);
  form->addRow(caption, field);
  return field;
}

int TfrmFileInfo::Execute(const std::string& sourceFile) {
  ShowFile(sourceFile);
  return exec();
}

// Every shown value is wiped first, so a file that fails to probe or lacks a stream never shows
// facts left over from a previously shown file.
void TfrmFileInfo::ClearFields() {
  lblSourceName->clear();
  lblFileLength->clear();
  for (QLineEdit* field : {edtFormat, edtResloution, edtBitRate, edtFrameRate, edtTotalFrame, edtAudioForamt,
                           edtAudioBitRate, edtSampleRate, edtChannel})
    field->clear();
}

void TfrmFileInfo::ShowFile(const std::string& sourceFile) {
  ClearFields();
  // An empty name leaves the window blank.
  if (sourceFile.empty()) return;
  TAVProbe probe;
  TFileStreamInfo file;
  // Any failed step leaves every field empty, including the name and duration: a file that will
  // not open, one with no streams, or one whose file-level info cannot be read.
  if (!probe.LoadFile(sourceFile) || probe.StreamCount() <= 0 || !probe.GetFileStreamInfo(file)) return;
  lblSourceName->setText(QString::fromStdString(FileInfoName(sourceFile)));
  lblFileLength->setText(QString::fromStdString(FileInfoDuration(file.Duration)));
  edtFormat->setText(QString::fromStdString(probe.FormatName()));
  TVideoStreamInfo video;
  // Video fields are filled only when a first video stream exists and its info can be read;
  // otherwise they stay empty.
  if (probe.FirstVideoStream() >= 0 && probe.GetVideoStreamInfo(probe.FirstVideoStream(), video)) {
    edtResloution->setText(QString("%1x%2").arg(video.Width).arg(video.Height));
    edtBitRate->setText(Number(video.BitRate));
    // A zero denominator gives a rate of 0 instead of dividing by zero. For 30000/1001 the rate is
    // 29.97, and adding 0.5 before truncation shows 30.
    const double rate = video.FrameRateDen > 0 ? static_cast<double>(video.FrameRateNum) / video.FrameRateDen : 0;
    edtFrameRate->setText(Number(static_cast<std::int64_t>(rate + 0.5)));
    // Uses the unrounded rate: 10,000,000 µs at 29.97 fps gives 299.7 and is shown as 300. With a
    // rate of 0 this shows 0.
    edtTotalFrame->setText(Number(static_cast<std::int64_t>(static_cast<double>(video.DurationUs) * rate / 1e6 + 0.5)));
  }
  TAudioStreamInfo audio;
  if (probe.FirstAudioStream() >= 0 && probe.GetAudioStreamInfo(probe.FirstAudioStream(), audio)) {
    edtAudioBitRate->setText(Number(audio.BitRate));
    edtSampleRate->setText(Number(audio.SampleRate));
    edtChannel->setText(Number(audio.Channels));
    // The audio format comes from parsing the prober's full info text rather than from a field of
    // the audio stream info.
    edtAudioForamt->setText(QString::fromStdString(AudioFormatOf(probe.GetInfoText())));
  }
}

}  // namespace quib
