#pragma once
// The preview pane beside the task list: a black panel the player draws
// into, the transport buttons, the position and volume bars with the mute
// button, the two time labels and the snapshot button. It plays the source
// of the focused row of the task list. Main thread only.

#include <QAbstractItemView>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>

#include "app/core/DesktopActions.h"
#include "app/core/SettingsStore.h"
#include "app/core/UserPrompts.h"
#include "app/widgets/TImageButton.h"
#include "app/widgets/TTrackBar2.h"
#include "app/windows/TaskListModel.h"

namespace quib {

class TPreviewPane : public QWidget {
  Q_OBJECT
public:
  static constexpr int kPanelWidth = 370;
  static constexpr int kPanelHeight = 240;

  TPreviewPane(std::function<TSettingsStore()> settings, TUserPrompts& prompts, TDesktopActions& desktop,
               QWidget* parent = nullptr);

  void SetRows(TTaskListModel* rows, QAbstractItemView* view);
  void SetLog(QPlainTextEdit* log) { Log = log; }

  // Volume bar and mute button from the settings.
  void LoadVolume();
  void Play();
  void Stop();
  // Previous and Next follow the focused row.
  void UpdateNeighbours();
  // Writes the snapshot files of a running conversion: the engine's preview
  // picture and the progress window's picture as drawn.
  void SnapshotOfRun(const QImage& full, const QImage& small);

  QWidget* Panel() const { return pan1; }

signals:
  // Play found an empty task list: the Add command should run.
  void AddRequested();

private:
  int FocusedRow() const;
  void ToggleMute();
  void ShowMute(int muted);
  void VolumeChanged();
  bool WriteSnapshot(const QImage& full, const QImage& small);

  std::function<TSettingsStore()> Settings;
  TUserPrompts& Prompts;
  TDesktopActions& Desktop;
  TTaskListModel* Rows = nullptr;
  QAbstractItemView* RowView = nullptr;
  QPlainTextEdit* Log = nullptr;
  QWidget* pan1;
  TImageButton *imgbtnPlay, *imgbtnPause, *imgbtnStop, *imgbtnPre, *imgbtnNext, *imgbtnSnap, *imgbtnMute;
  TTrackBar2 *trcPreview, *trcVolume;
  QLabel *lblTime, *lblPTS;
  bool LoadingVolume = false;
};

}  // namespace quib
