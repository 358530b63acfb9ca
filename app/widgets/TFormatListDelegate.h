// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Draws the entries of a format selector list: headings in bold with their
// expander and group pictures, formats in navy, the entry under the pointer
// or selected filled and framed.

#include <QStyledItemDelegate>

namespace quib {

// The data an entry of the list carries besides its text.
enum TFormatListRole {
  flrIsGroup = Qt::UserRole + 1,
  flrCollapsed,
  flrCode,
};

class TFormatListDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  static constexpr int kEntryHeight = 20;
  static constexpr int kExpanderWidth = 20;  // a press left of this on a heading toggles it

  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace quib
