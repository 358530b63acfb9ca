// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The preview pane beside the task list: a black panel the player draws
// into, the transport buttons, the position and volume bars with the mute
// button, the two time labels and the snapshot button. It plays the source
// of the focused row of the task list. Main thread only: the player delivers
// its events there.

#include <QAbstractItemView>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "app/core/DesktopActions.h"
#include "app/core/SettingsStore.h"
#include "app/core/UserPrompts.h"
#include "app/widgets/TImageButton.h"
#include "app/widgets/TPlayerPanel.h"
#include "app/widgets/TTrackBar2.h"
#include "app/windows/TaskListModel.h"
#include "engine/player/ZIVozuzi.h"

namespace quib {

class TPreviewPane : public QWidget {
  Q_OBJECT
public:
  static constexpr int kPanelWidth = 370;
  static constexpr int kPanelHeight = 240;

  TPreviewPane(std::function<TSettingsStore()> settings, TUserPrompts& prompts, TDesktopActions& desktop,
               QWidget* parent = nullptr);
  ~TPreviewPane() override;

  void SetRows(TTaskListModel* rows, QAbstractItemView* view);
  void SetLog(QPlainTextEdit* log) { Log = log; }

  // Volume bar and mute button from the settings.
  void LoadVolume();
  void Play();
  void Pause();
  void Stop();
  void Previous();
  void Next();
  // Play or Pause, as the state asks (the Space key).
  void TogglePlay();
  void Snapshot();
  // Previous and Next follow the focused row.
  void UpdateNeighbours();
  // Writes the snapshot files of a running conversion: the engine's preview
  // picture and the progress window's picture as drawn.
  void SnapshotOfRun(const QImage& full, const QImage& small);
  // Stops playing and lets the player go, waiting for it.
  void ClosePlayer();

  TPlayerPanel* Panel() const { return pan1; }
  TZIVozuzi& Player() { return FPlayer; }
  bool Playing() const { return !Paused && !Stopped; }

signals:
  // Play found an empty task list: the Add command should run.
  void AddRequested();

private:
  int FocusedRow() const;
  void OpenRow(int row);
  void ShowState(bool playing);
  void ToggleMute();
  void ShowMute(int muted);
  void VolumeChanged();
  void FileOpened(std::int64_t duration, int width, int height, int& screenWidth, int& screenHeight);
  void PositionChanged(std::int64_t pts);
  void StateChanged(TPlayState state);
  void SeekReleased();
  void ResetLabels();
  void WriteSnapshot(const QImage& full, const QImage& small, bool openFolder);

  std::function<TSettingsStore()> Settings;
  TUserPrompts& Prompts;
  TDesktopActions& Desktop;
  TTaskListModel* Rows = nullptr;
  QAbstractItemView* RowView = nullptr;
  QPlainTextEdit* Log = nullptr;
  TPlayerPanel* pan1;
  TImageButton *imgbtnPlay, *imgbtnPause, *imgbtnStop, *imgbtnPre, *imgbtnNext, *imgbtnSnap, *imgbtnMute;
  TTrackBar2 *trcPreview, *trcVolume;
  QLabel *lblTime, *lblPTS;
  QTimer SeekSettle;  // clears the guard once the player reached a new position
  TZIVozuzi FPlayer;
  bool Paused = false;
  bool Stopped = true;
  std::int64_t Duration = 0;     // µs, of the open file
  bool PositionGuard = false;    // position events leave the thumb alone
  bool LoadingVolume = false;
};

}  // namespace quib
