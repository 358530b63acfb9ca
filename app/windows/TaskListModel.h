// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The rows of the task list: each owns its conversion item and carries its
// tick, its cells and the tooltip of its "Progress" cell. The five columns
// exist only while there are rows. Main thread only.

#include <QAbstractTableModel>

#include <vector>

#include "app/core/ConversionItem.h"

namespace quib {

enum TTaskColumn { tcSource, tcLength, tcTrimmedLength, tcDestination, tcProgress, kTaskColumnCount };

class TTaskListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // A new ticked row at the end.
  void Append(TlvFilesRecord item);
  void Remove(int row);
  void Clear();
  bool Contains(const std::string& sourceFile) const;

  TlvFilesRecord& Item(int row) { return Rows[static_cast<std::size_t>(row)].Item; }
  bool Ticked(int row) const { return Rows[static_cast<std::size_t>(row)].Ticked; }
  void SetTicked(int row, bool ticked);
  // Redraws the row's cells after its item was edited.
  void ItemChanged(int row);
  QString Progress(int row) const { return Rows[static_cast<std::size_t>(row)].Progress; }
  void SetProgress(int row, const QString& text, const QString& tooltip = {});

private:
  struct TRow {
    TlvFilesRecord Item;
    bool Ticked = true;
    QString Progress;
    QString ProgressTip;
  };
  QVariant CellText(const TRow& row, int column) const;

  std::vector<TRow> Rows;
};

}  // namespace quib
