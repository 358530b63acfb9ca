// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/widgets/TTaskListDelegate.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>

#include "app/widgets/WidgetColours.h"

namespace quib {
namespace {

// Odd-numbered rows get this pale blue and even rows, starting with row 0, stay white; the focused
// row overrides both.
const QColor kOddRow(226, 230, 246);
// Fill and frame of the focused row while the list itself lacks the focus, so the row stays
// visible but dimmer.
const QColor kIdleFocusFill(229, 236, 248);
const QColor kIdleFocusFrame(152, 181, 226);

}  // namespace

// save and restore bracket every pen, brush and render-hint change, including the antialiasing
// that PaintCheckBox switches off, so the view's painter comes back unchanged.
void TTaskListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  const bool listFocused = view && view->hasFocus();
  // Only the row is compared, so every cell of the current row is painted as focused.
  const bool focusedRow = view && view->currentIndex().row() == index.row();
  QRect cell = option.rect;
  if (focusedRow) {
    painter->fillRect(cell, listFocused ? kFocusFill : kIdleFocusFill);
    painter->setPen(listFocused ? kHighlight : kIdleFocusFrame);
    // Each cell draws its own top and bottom edges, but only the first and last columns draw the
    // side edges, so the cells together form one frame around the whole row.
    const bool first = index.column() == 0;
    const bool last = index.column() == index.model()->columnCount() - 1;
    painter->drawLine(cell.topLeft(), cell.topRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    if (first) painter->drawLine(cell.topLeft(), cell.bottomLeft());
    if (last) painter->drawLine(cell.topRight(), cell.bottomRight());
  } else {
    painter->fillRect(cell, index.row() % 2 == 0 ? QColor(Qt::white) : kOddRow);
  }
  // The check box takes the first column's left edge; the text then starts kCheckBoxWidth + 2 = 18
  // px further right.
  if (index.column() == 0) {
    PaintCheckBox(painter, cell, index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    cell.setLeft(cell.left() + kCheckBoxWidth + 2);
  }
  // Without a model alignment the text goes left; only the horizontal part is kept, since drawText
  // always centres vertically.
  const int alignment = index.data(Qt::TextAlignmentRole).isValid() ? index.data(Qt::TextAlignmentRole).toInt()
                                                                     : int(Qt::AlignLeft);
  const QRect textArea = cell.adjusted(3, 0, -3, 0);
  // Elided to the area after 3 px of padding on each side, so a long name ends in an ellipsis
  // instead of spilling into the next column.
  const QString text = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textArea.width());
  painter->setPen(option.palette.color(QPalette::Text));
  painter->drawText(textArea, (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine, text);
  painter->restore();
}

// Draws the box from 2 px inside the cell's top-left corner, 12 px wide and down to 2 px above the
// bottom, with a 2 px pen. Antialiasing is off so the lines stay sharp. A tick of two strokes is
// added only when ticked.
void TTaskListDelegate::PaintCheckBox(QPainter* painter, const QRect& cell, bool ticked) {
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(QPen(Qt::black, 2));
  painter->setBrush(Qt::NoBrush);
  const QPoint origin = cell.topLeft();
  painter->drawRect(QRect(origin + QPoint(2, 2), QPoint(origin.x() + 2 + 12, cell.bottom() - 2)));
  if (!ticked) return;
  painter->drawLine(origin + QPoint(4, 6), origin + QPoint(6, 11));
  painter->drawLine(origin + QPoint(6, 11), origin + QPoint(11, 5));
}

bool TTaskListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
  // Only a release in the first column can toggle; every other event returns false, so nothing is
  // handled here.
  if (index.column() != 0 || event->type() != QEvent::MouseButtonRelease) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  // A left click counts only within the first kCheckBoxWidth pixels of the cell: at cell.left + 10
  // it toggles, at cell.left + 16 it does not.
  if (mouse->button() != Qt::LeftButton || mouse->position().x() - option.rect.left() >= kCheckBoxWidth) return false;
  const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  // The new state is the opposite of the model's current one; the result is whether the model
  // accepted it.
  return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace quib
