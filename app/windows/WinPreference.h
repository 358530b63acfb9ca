// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The preferences window "Preference": the snapshot folder, sizes and
// formats, the JPEG quality, the priority of conversion work and the
// processor cores each conversion uses. OK stores
// them; a folder chosen with Browse is stored at once. Main thread only.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>

#include <optional>

#include "app/core/SettingsStore.h"
#include "app/widgets/TTrackBar2.h"
#include "app/windows/WindowServices.h"

namespace quib {

class TfrmPreference : public QDialog {
  Q_OBJECT
public:
  TfrmPreference(const TMainServices& services, QWidget* parent = nullptr);

  int Execute(const TSettingsStore& settings);
  // What the window does when shown (Execute runs it before the window appears).
  void Prepare(const TSettingsStore& settings);
  void Default();
  void Browse();
  void OpenFolder();
  void accept() override;

private:
  QCheckBox* AddCheck(const QString& caption, const char* name, QCheckBox** partner);
  void KeepOneTicked(QCheckBox* clicked, QCheckBox* partner);
  void SetQuality(int quality);
  void EnableQuality();

  TMainServices Services;
  std::optional<TSettingsStore> Settings;
  QLineEdit* edtSnapDirectory;
  QCheckBox *ckFullSize, *ckSmallSize, *ckBmp, *ckJpg;
  QSpinBox* spedCmp;
  TTrackBar2* trcCmp;
  QButtonGroup* rdGrpPriority;
  QComboBox* cmbThreads;
};

}  // namespace quib
