// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/NamedControls.h"

#include "app/core/TimeLabel.h"

namespace quib {
namespace {

// Names the control and returns the same pointer, so creating and naming fit in one expression.
template <class TControl>
TControl* Named(TControl* control, const char* name) {
  control->setObjectName(name);
  return control;
}

}  // namespace

TImageButton* NamedImageButton(const QString& icon, const QString& hint, const char* name, QWidget* parent) {
  return Named(new TImageButton(icon, hint, parent), name);
}

QPushButton* NamedButton(const QString& caption, const char* name, QWidget* parent) {
  return Named(new QPushButton(caption, parent), name);
}

TTrackBar2* NamedTrackBar(const char* name, QWidget* parent) { return Named(new TTrackBar2(parent), name); }

TTrackBar2* VolumeBar(QWidget* parent) {
  TTrackBar2* bar = NamedTrackBar("trcVolume", parent);
  // 90 px wide with a range of 0..128, the range the editor player's volume takes. Its single
  // thumb is the track bar's default.
  bar->setFixedWidth(90);
  bar->SetRange(0, 128);
  return bar;
}

TImageButton* MuteButton(QWidget* parent) {
  TImageButton* button = NamedImageButton(":/skin/volume.svg", "Mute", "imgbtnMute", parent);
  // Starts in the unmuted state through ShowMuted, so the tag and the picture always agree.
  ShowMuted(button, false);
  return button;
}

void ShowMuted(TImageButton* button, bool muted) {
  // The tag is a dynamic property, which code can read back to tell which state is shown.
  button->setProperty("tag", muted ? 1 : 0);
  button->SetPicture(muted ? ":/skin/mute.svg" : ":/skin/volume.svg");
}

QLabel* NamedTimeLabel(const char* name, QWidget* parent) { return Named(new QLabel(kTimeLabelReset, parent), name); }

QHBoxLayout* LayOutRow(QWidget* bar, std::initializer_list<QWidget*> controls) {
  // Passing the bar as the parent installs the layout on it.
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  // Null entries are skipped, so optional controls can be listed unconditionally.
  for (QWidget* control : controls)
    if (control) row->addWidget(control);
  return row;
}

}  // namespace quib
