// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Draws the rows of the task list: white and pale blue rows in turn, the
// focused row filled and framed (brighter while the list has the focus), a
// drawn check box in the first column, texts on one line with an ellipsis.
// A click on the check box toggles it.

#include <QStyledItemDelegate>

namespace quib {

class TTaskListDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int kCheckBoxWidth = 16;  // from the cell's left edge

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
  static void PaintCheckBox(QPainter* painter, const QRect& cell, bool ticked);
};

}  // namespace quib
