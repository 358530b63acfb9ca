// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The editors' row of player controls: Play, Pause, an optional Stop, the
// position bar "trcPreview", the two time labels, optional mute and volume,
// then the editor's own controls. The editor connects to the controls and
// drives the labels through ShowTime and ShowDuration. Main thread only.

#include <QLabel>
#include <QWidget>

#include <cstdint>
#include <initializer_list>

#include "app/widgets/TImageButton.h"
#include "app/widgets/TTrackBar2.h"

namespace quib {

class TPlayerBar : public QWidget {
  Q_OBJECT
public:
  enum TPart : unsigned { pbStop = 1, pbVolume = 2 };

  // pauseName: the Pause button's object name, which differs between the editors.
  TPlayerBar(const char* pauseName, unsigned parts, std::initializer_list<QWidget*> extras, QWidget* parent);

  void ShowTime(std::int64_t microseconds);
  void ShowDuration(std::int64_t microseconds);
  // Both labels back to "00:00:00".
  void ResetTimes();

  TImageButton* const imgbtnPlay;
  TImageButton* const imgbtnPause;
  TImageButton* const imgbtnStop;  // nullptr without pbStop
  TTrackBar2* const trcPreview;
  QLabel* const lblTime;
  QLabel* const lblPTS;
  TImageButton* const imgbtnMute;  // nullptr without pbVolume
  TTrackBar2* const trcVolume;     // nullptr without pbVolume
};

}  // namespace quib
