// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The settings dialog "Settings": the format selector and the video and
// audio choices of the format shown, read from the format file's lists and
// the user's stored values; OK stores them. Main thread only.

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>

#include <optional>

#include "app/core/FormatChoices.h"
#include "app/core/UserPrompts.h"
#include "app/widgets/TFormatSelector.h"

class QFormLayout;

namespace quib {

class TfrmSettings : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSettings(TUserPrompts& prompts, QWidget* parent = nullptr);

  // Shows the dialog modally for the stored format; the dialog's result.
  int Execute(const TSettingsStore& settings);
  // What the dialog does when shown (Execute runs it before the window appears).
  void Prepare(const TSettingsStore& settings);

  QComboBox* List(TChoiceList list) const { return Lists[list]; }
  QComboBox* Zoom() const { return cmbZoom; }
  TFormatSelector* Selector() const { return Formats; }

  void Default();
  void accept() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QComboBox* AddList(QFormLayout* form, TChoiceList list, const QString& caption, const char* name,
                     bool editable);
  void FillLists();
  void HideMissingEncoders(TChoiceList list);
  void SelectStored(bool withOwnValues);
  void SelectZoom();
  void ApplyEnabling();
  void FormatPicked();
  bool KeyAccepted(TChoiceList list, const QString& text, const QString& typed);
  void Validate(TChoiceList list);
  void ResetToSecond(QComboBox* box);
  int CurrentCode() const { return Formats->Code(); }

  TUserPrompts& Prompts;
  std::optional<TSettingsStore> Settings;
  TFormatChoices Choices;  // the shown format's, read again whenever the lists are filled
  TFormatSelector* Formats;
  QComboBox* Lists[kChoiceListCount] = {};
  QComboBox* cmbZoom;
  QGroupBox *VideoGroup, *AudioGroup;
};

}  // namespace quib
