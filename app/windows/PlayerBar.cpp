// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/PlayerBar.h"

#include "app/core/TimeLabel.h"
#include "app/windows/NamedControls.h"

namespace quib {

// parts is a bit mask: pbStop adds the stop button, and pbVolume adds both the mute button and the
// volume bar. Absent controls stay null.
TPlayerBar::TPlayerBar(const char* pauseName, unsigned parts, std::initializer_list<QWidget*> extras,
                       QWidget* parent)
    : QWidget(parent),
      imgbtnPlay(NamedImageButton(":/skin/play.svg", "Play", "imgbtnPlay", this)),
      imgbtnPause(NamedImageButton(":/skin/pause.svg", "Pause", pauseName, this)),
      imgbtnStop(parts & pbStop ? NamedImageButton(":/skin/stop.svg", "Stop", "imgbtnStop", this) : nullptr),
      trcPreview(NamedTrackBar("trcPreview", this)),
      lblTime(NamedTimeLabel("lblTime", this)),
      lblPTS(NamedTimeLabel("lblPTS", this)),
      imgbtnMute(parts & pbVolume ? MuteButton(this) : nullptr),
      trcVolume(parts & pbVolume ? VolumeBar(this) : nullptr) {
  // The left-to-right order is play, pause, stop, seek bar, position / duration, mute and volume;
  // the null ones are dropped by LayOutRow.
  QHBoxLayout* row = LayOutRow(this, {imgbtnPlay, imgbtnPause, imgbtnStop, trcPreview, lblTime,
                                      new QLabel("/", this), lblPTS, imgbtnMute, trcVolume});
  // Extras come last, after the volume controls.
  for (QWidget* extra : extras) row->addWidget(extra);
}

void TPlayerBar::ShowTime(std::int64_t microseconds) {
  // Shows whole seconds by rounding the microseconds; ShowDuration does the same for the length
  // label.
  lblTime->setText(QString::fromStdString(TimeLabelText(RoundedSeconds(microseconds))));
}

void TPlayerBar::ShowDuration(std::int64_t microseconds) {
  lblPTS->setText(QString::fromStdString(TimeLabelText(RoundedSeconds(microseconds))));
}

// Both labels go back to the "00:00:00" text the controls were made with.
void TPlayerBar::ResetTimes() {
  lblTime->setText(kTimeLabelReset);
  lblPTS->setText(kTimeLabelReset);
}

}  // namespace quib
