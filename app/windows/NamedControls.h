// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Controls made with the object name the window tests and the keyboard
// handling look them up by, shared by the preview pane and the editors.

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <initializer_list>

#include "app/widgets/TImageButton.h"
#include "app/widgets/TTrackBar2.h"

namespace quib {

TImageButton* NamedImageButton(const QString& icon, const QString& hint, const char* name, QWidget* parent);
QPushButton* NamedButton(const QString& caption, const char* name, QWidget* parent);
TTrackBar2* NamedTrackBar(const char* name, QWidget* parent);
// The volume bar "trcVolume", 0..128.
TTrackBar2* VolumeBar(QWidget* parent);
// The mute button "imgbtnMute", showing sound on.
TImageButton* MuteButton(QWidget* parent);
// The mute button's picture and its tag: 1 muted, 0 sound on.
void ShowMuted(TImageButton* button, bool muted);
// A "00:00:00" time label.
QLabel* NamedTimeLabel(const char* name, QWidget* parent);
// Lays the bar's controls out in one row without margins; absent (null) ones are left out.
QHBoxLayout* LayOutRow(QWidget* bar, std::initializer_list<QWidget*> controls);

}  // namespace quib
