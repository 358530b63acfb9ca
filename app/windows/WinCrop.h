// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The crop and colour editor "Crop": plays the row's source, shows the
// current frame with a rectangle to crop by, the cropped and colour-adjusted
// result beside it, and on OK stores the margins and the colour values into
// the item. Made fresh for each use. Main thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/core/ConversionItem.h"
#include "app/core/CropGeometry.h"
#include "app/core/CropPreview.h"
#include "app/core/SettingsStore.h"
#include "app/widgets/TFittedPicture.h"
#include "app/widgets/TImageButton.h"
#include "app/widgets/TPlayerPanel.h"
#include "app/widgets/TRectTracker.h"
#include "app/widgets/TTrackBar2.h"
#include "app/windows/EditorPlayer.h"
#include "app/windows/PlayerBar.h"

class QGridLayout;

namespace quib {

class TfrmCrop : public QDialog {
  Q_OBJECT
public:
  TfrmCrop(std::unique_ptr<TEditorPlayer> player, std::function<TSettingsStore()> settings,
           QWidget* parent = nullptr);
  ~TfrmCrop() override;

  // Opens the item's source and shows its values; false when the file
  // cannot be played (the window then stores nothing on OK).
  bool Load(TlvFilesRecord& item);
  // Load, then run the window.
  int Execute(TlvFilesRecord& item);

  // The background of both image areas.
  static const QColor kAreaColor;

  QRect ViewRect() const { return View; }
  TCropMargins ViewMarginsNow() const;
  TCropMargins VideoMarginsNow() const;
  TColorValues ColorsNow() const;
  TRectTracker* Tracker() const { return RectTracker; }
  TFittedPicture* Output() const { return imgOutput; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

private:
  struct TEffect {
    QSlider* Bar;
    QSpinBox* Spin;
  };
  QWidget* BuildCropPage();
  QWidget* BuildEffectPage();
  QWidget* BuildTransport();
  // Controls the window carries hidden: they store nothing conversion uses.
  QWidget* BuildHiddenControls();
  void ShowFileName(const std::string& fileName);
  TEffect AddEffect(QGridLayout* grid, const QString& caption, const char* name, int low, int high);
  QSpinBox* AddMargin(QGridLayout* grid, int row, const QString& caption, const char* name);
  void BindPlayer();
  void PlaceRectangle(const TCropMargins& margins);
  void TrackerChanged();
  void MarginChanged(QSpinBox* spin, int& previous);
  void ResetCrop();
  void ResetEffect();
  void SetColors(const TColorValues& colors);
  void Redraw();
  void Play();
  void Pause();
  void SeekBy(std::int64_t microseconds);
  void StoreInto(TlvFilesRecord& item) const;
  void LoadVolume();

  std::unique_ptr<TEditorPlayer> Player;
  std::function<TSettingsStore()> Settings;
  TlvFilesRecord* Item = nullptr;
  bool Loaded = false;
  bool Stopped = true;
  bool Paused = true;
  bool ShowingMargins = false;  // spin edits being set from the rectangle
  std::int64_t Duration = 0;
  std::int64_t Pts = 0;
  std::int64_t FrameStep = 40000;  // µs between the last two frames
  QSize Video;
  QRect View;  // the fitted frame, in imgPreview's coordinates
  QImage LastFrame;

  QTabWidget* pageEdit;
  TFittedPicture *imgPreview, *imgOutput;
  TRectTracker* RectTracker;
  TPlayerPanel* pan1;  // hidden: the picture is shown from the frames
  QSpinBox *spedUp, *spedDown, *spedLeft, *spedRight;
  int PrevUp = 0, PrevDown = 0, PrevLeft = 0, PrevRight = 0;
  TEffect Brightness, Contrast, Saturation, Exposure;
  QPushButton *btnCropReset, *btnEffectReset, *btnDefault, *btnOk, *btnCancel;
  QComboBox* cmbZoom;
  QCheckBox *chkProcessText, *chkProcessImage;
  QLabel* lblFileName;
  TImageButton *imgbtnPlay, *imgbtnPause, *imgbtnMute;
  TTrackBar2 *trcPreview, *trcVolume;
  TPlayerBar* Transport;
  QTimer Timer1;
};

}  // namespace quib
