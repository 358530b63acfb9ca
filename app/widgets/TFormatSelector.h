// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The format selector: a read-only text box with the selected format's name,
// an arrow button, and a drop-down list of the catalogue's headings and
// formats. Headings collapse and expand; a press on a format picks it.
// The main window's selector stores a pick in the settings file at once; the
// settings dialog's keeps it until the dialog's OK.

#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include <optional>

#include "app/core/FormatList.h"
#include "app/core/SettingsStore.h"
#include "app/widgets/TImageButton.h"

namespace quib {

enum TSelectorPlace {
  spMainWindow,  // list above the box; a pick is stored at once
  spDialog,      // list below the box; a pick stays in the selector
};

class TFormatSelector : public QWidget {
  Q_OBJECT
public:
  explicit TFormatSelector(TSelectorPlace place, QWidget* parent = nullptr);

  // Rebuilds the list from the catalogue and the stored group states, shows
  // name and selects its entry (none when it is not shown).
  void Fill(const TSettingsStore& settings, const QString& name);
  // Stores each heading's collapsed state.
  void SaveState() const;

  QString Name() const { return FName; }
  int Code() const { return FCode; }
  void SetCurrent(const QString& name, int code);

  // Shows the list, or hides it when shown.
  void ToggleList();
  bool ListShown() const { return List->isVisible(); }
  // The list's entry at a row: press with the pointer at x (from the list's
  // left edge), and double click. Used by the list's own mouse handling.
  void PressEntry(int row, int x);
  void DoubleClickEntry(int row);

  QListWidget* ListWidget() const { return List; }
  QLineEdit* TextBox() const { return Box; }

signals:
  // A format was picked in the list.
  void Picked(const QString& name, int code);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Rebuild();
  void SelectName(const QString& name);
  void PlaceList();

  TSelectorPlace Place;
  std::optional<TSettingsStore> Settings;
  TFormatList Entries;
  QString FName;
  int FCode = kDefaultFormatCode;
  QLineEdit* Box;
  TImageButton* Arrow;
  QListWidget* List;
};

}  // namespace quib
