// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The trim editor "Trim": plays the row's source in its own panel, and the
// selection bar chooses the seconds to convert; OK stores them into the
// item. Made once and reused for every row. Main thread only.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

#include "app/core/ConversionItem.h"
#include "app/core/SettingsStore.h"
#include "app/widgets/TImageButton.h"
#include "app/widgets/TPlayerPanel.h"
#include "app/widgets/TSelectionBar.h"
#include "app/widgets/TTrackBar2.h"
#include "app/windows/EditorPlayer.h"
#include "app/windows/PlayerBar.h"

namespace quib {

class TfrmTrim : public QDialog {
  Q_OBJECT
public:
  TfrmTrim(std::unique_ptr<TEditorPlayer> player, std::function<TSettingsStore()> settings,
           QWidget* parent = nullptr);
  ~TfrmTrim() override;

  // Opens the item's source and shows its selection; false when the file
  // cannot be played (OK then leaves the item alone).
  bool Load(TlvFilesRecord& item);
  int Execute(TlvFilesRecord& item);

  void MarkIn();
  void MarkOut();
  void NextFrame();
  void Default();
  TTrimSeconds Selection() const { return trcPosition->Selection(); }
  TSelectionBar* SelectionBar() const { return trcPosition; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

private:
  QWidget* BuildTransport();
  void BindPlayer();
  void ShowSelection();
  void Play();
  void Pause();
  void Stop();
  void SeekTo(std::int64_t microseconds);
  void Store();

  std::unique_ptr<TEditorPlayer> Player;
  std::function<TSettingsStore()> Settings;
  TlvFilesRecord* Item = nullptr;
  bool Loaded = false;
  bool Stopped = true;
  bool Paused = false;
  bool PreviewDrag = false;  // the position thumb is the user's until the seek
  std::int64_t Duration = 0;
  std::int64_t Pts = 0;
  std::int64_t FrameStep = 40000;  // µs between the last two positions

  TPlayerPanel* imgPreview;
  TImageButton *imgbtnPlay, *imgbtnpause, *imgbtnStop;
  QPushButton *imgbtnMarkIn, *imgbtnMarkOut, *imgbtnNextFrame;
  TTrackBar2* trcPreview;
  TSelectionBar* trcPosition;
  TPlayerBar* Transport;
  QLineEdit *edtStart, *edtTrimLength;
  QPushButton *btnOk, *btnCancel, *btnDefault;
};

}  // namespace quib
