// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/TaskListModel.h"

#include <algorithm>

#include "engine/runtime/PathUtils.h"

namespace quib {
namespace {

// Indexed by TTaskColumn, so the captions must stay in the enum's order.
const char* const kCaptions[kTaskColumnCount] = {"Source", "Length", "Trimmed Length", "Destination File",
                                                 "Progress"};

}  // namespace

int TTaskListModel::rowCount(const QModelIndex& parent) const {
  // A flat table: no index has child rows.
  return parent.isValid() ? 0 : static_cast<int>(Rows.size());
}

int TTaskListModel::columnCount(const QModelIndex& parent) const {
  // An empty list reports no columns. Append and Remove therefore reset the model around the first
  // and the last row, so views pick up the change between 0 and 5 columns.
  return parent.isValid() || Rows.empty() ? 0 : kTaskColumnCount;
}

QVariant TTaskListModel::CellText(const TRow& row, int column) const {
  switch (column) {
    case tcSource: return QString::fromStdString(row.Item.SourceFile);
    case tcLength: return QString::number(row.Item.DurationSeconds);
    case tcTrimmedLength: {
      // TrimLength is in microseconds and is cut down to whole seconds, so 12500000 shows as 12. A
      // value of 0 or less shows the full length.
      const std::int64_t trimmed = row.Item.TrimLength > 0 ? row.Item.TrimLength / 1000000 : row.Item.DurationSeconds;
      return QString::number(trimmed);
    }
    // Only the file name of the destination is shown.
    case tcDestination: return QString::fromStdString(ExtractFileName(row.Item.DestinationFile));
    case tcProgress: return row.Progress;
    default: return {};
  }
}

QVariant TTaskListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TRow& row = Rows[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) return CellText(row, index.column());
  // Only the Source column carries the tick box.
  if (role == Qt::CheckStateRole && index.column() == tcSource) return row.Ticked ? Qt::Checked : Qt::Unchecked;
  // The Progress cell's tooltip is its own text; every other cell repeats its display text.
  if (role == Qt::ToolTipRole) return index.column() == tcProgress ? row.ProgressTip : CellText(row, index.column());
  return {};
}

bool TTaskListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only tick changes in the Source column are accepted; every other edit is refused.
  if (!index.isValid() || role != Qt::CheckStateRole || index.column() != tcSource) return false;
  SetTicked(index.row(), value.toInt() == Qt::Checked);
  return true;
}

QVariant TTaskListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kTaskColumnCount) return {};
  return QString(kCaptions[section]);
}

Qt::ItemFlags TTaskListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == tcSource) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

void TTaskListModel::Append(TlvFilesRecord item) {
  if (Rows.empty()) {
    beginResetModel();
    // The first row goes in under a reset because the column count changes from 0 to 5.
    Rows.push_back(TRow{std::move(item), true, {}, {}});
    endResetModel();
    return;
  }
  const int row = rowCount();
  beginInsertRows({}, row, row);
  Rows.push_back(TRow{std::move(item), true, {}, {}});
  endInsertRows();
}

void TTaskListModel::Remove(int row) {
  if (row < 0 || row >= rowCount()) return;
  // Removing the last row clears the list, for the same column-count reason.
  if (Rows.size() == 1) {
    Clear();
    return;
  }
  beginRemoveRows({}, row, row);
  Rows.erase(Rows.begin() + row);
  endRemoveRows();
}

void TTaskListModel::Clear() {
  beginResetModel();
  Rows.clear();
  endResetModel();
}

bool TTaskListModel::Contains(const std::string& sourceFile) const {
  return std::any_of(Rows.begin(), Rows.end(), [&](const TRow& row) { return row.Item.SourceFile == sourceFile; });
}

void TTaskListModel::SetTicked(int row, bool ticked) {
  // There is no range check here, so the row must exist.
  Rows[static_cast<std::size_t>(row)].Ticked = ticked;
  emit dataChanged(index(row, tcSource), index(row, tcSource), {Qt::CheckStateRole});
}

void TTaskListModel::SetProgress(int row, const QString& text, const QString& tooltip) {
  if (row < 0 || row >= rowCount()) return;
  Rows[static_cast<std::size_t>(row)].Progress = text;
  Rows[static_cast<std::size_t>(row)].ProgressTip = tooltip;
  emit dataChanged(index(row, tcProgress), index(row, tcProgress));
}

void TTaskListModel::ItemChanged(int row) {
  // Repaints all five cells of the row.
  emit dataChanged(index(row, 0), index(row, kTaskColumnCount - 1));
}

}  // namespace quib
