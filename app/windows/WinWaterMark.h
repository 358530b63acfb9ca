// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The watermark editor "Water Mark": plays the row's source, shows each
// frame with the row's crop rectangle and the watermarks as movable layers,
// each only inside its seconds, and on OK writes the list into the item.
// Made fresh for each use. Main thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/core/ConversionItem.h"
#include "app/core/SettingsStore.h"
#include "app/core/WaterMarkItem.h"
#include "app/widgets/TImageButton.h"
#include "app/widgets/TPlayerPanel.h"
#include "app/widgets/TLayerView.h"
#include "app/widgets/TSecondsEdit.h"
#include "app/widgets/TTrackBar2.h"
#include "app/windows/EditorPlayer.h"
#include "app/windows/PlayerBar.h"
#include "app/windows/WindowServices.h"

namespace quib {

class TfrmWaterMark : public QDialog {
  Q_OBJECT
public:
  TfrmWaterMark(std::unique_ptr<TEditorPlayer> player, std::function<TSettingsStore()> settings,
                const TMainServices& services, QWidget* parent = nullptr);
  ~TfrmWaterMark() override;

  // Opens the item's source and lists its watermarks; false when the file
  // cannot be played (OK then leaves the item's watermarks alone).
  bool Load(TlvFilesRecord& item);
  int Execute(TlvFilesRecord& item);

  void AddText();
  void AddImage();
  void DeleteSelected();
  void MoveSelected(int step);  // -1 up, +1 down the list

  int Selected() const { return lsbox->currentRow(); }
  const std::vector<TWmItemRec>& Items() const { return FItems; }
  TLayerView* View() const { return ImgView; }
  QLineEdit* InPlaceEditor() const { return edt1; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

private:
  QWidget* BuildList();
  QWidget* BuildProperties();
  QWidget* BuildTransport();
  void BindPlayer();
  void FileOpened(std::int64_t duration, int width, int height);
  void ShowFrame(const QImage& frame, std::int64_t pts);
  void AddEntry(const TWmItemRec& item, const QImage& layer);
  void ListClicked();
  void EditInPlace();
  void RedrawText();
  void EnableProperties();
  void PositionChanged();
  void RangeChanged();
  void PlayOrPause();
  void SeekBy(std::int64_t microseconds);
  TWmFont ChosenFont() const;
  // The style check boxes with their font style bits.
  std::array<std::pair<QCheckBox*, unsigned>, 4> StyleBoxes() const;
  void SetFontStyle(unsigned bit, bool on);

  std::unique_ptr<TEditorPlayer> Player;
  std::function<TSettingsStore()> Settings;
  TMainServices Services;
  TlvFilesRecord* Item = nullptr;
  bool Loaded = false;
  bool Showing = false;  // controls being set from the selected entry
  std::int64_t Duration = 0;
  std::int64_t Pts = 0;        // of the frame shown
  std::int64_t FrameStep = 40000;  // µs between the last two frames
  QSize Frame;
  std::vector<TWmItemRec> FItems;  // by list row; the layers are in the same order

  QListWidget* lsbox;
  QLineEdit* edt1;
  QPushButton *btnAddText, *btnAddImage, *btnDelete, *btnUp, *btnDown, *btnOk, *btnCancel;
  QSlider *trcTextHoriz, *trcTextVert, *trcTextTran;
  QSpinBox *edtTextHoriz, *edtTextVert, *edtTextTran;
  TTrackBar2* trcRange;
  TSecondsEdit *edtStart, *edtEnd;
  QRadioButton *rb1, *rb2;
  QComboBox *suiColorBoxbackground, *suiColorBoxcmb, *suiFontSizeCmb;
  QFontComboBox* suiFontCmb;
  QCheckBox *suiChkBold, *suiChkItalic, *suiChkUnderline, *suiChkStrikeOut;
  std::vector<QWidget*> Properties;  // enabled exactly while the list has entries
  TLayerView* ImgView;
  TPlayerPanel* pan1;  // hidden: the picture is shown from the frames
  TImageButton *imgbtnPlay, *imgbtnpause;
  TTrackBar2* trcPreview;
  TPlayerBar* Transport;
};

}  // namespace quib
