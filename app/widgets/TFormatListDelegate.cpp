// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/widgets/TFormatListDelegate.h"

#include <QIcon>
#include <QPainter>

#include "app/widgets/WidgetColours.h"

namespace quib {
namespace {

const QColor kFormatText(0, 0, 128);
constexpr int kTextTop = 2;
constexpr int kIconSize = 16;

// The group picture is chosen by the entry's flrCode number.
QString GroupIcon(int group) { return QStringLiteral(":/skin/group%1.svg").arg(group); }

}  // namespace

void TFormatListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  painter->save();
  const QRect r = option.rect;
  // Hovering and selection are drawn alike: the same fill plus a highlight frame.
  const bool focused = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
  painter->fillRect(r, focused ? kFocusFill : kListBackground);
  if (focused) {
    painter->setPen(kHighlight);
    // Shrinking by one pixel keeps the frame's right and bottom lines inside r.
    painter->drawRect(r.adjusted(0, 0, -1, -1));
  }
  QFont font = option.font;
  const QRect textArea = r.adjusted(0, kTextTop, 0, 0);
  if (index.data(flrIsGroup).toBool()) {
    const bool collapsed = index.data(flrCollapsed).toBool();
    // The icons are centred vertically; in a 20-pixel row a 16-pixel icon starts 2 pixels below
    // the top.
    const int iconTop = r.top() + (r.height() - kIconSize) / 2;
    QIcon(collapsed ? ":/skin/expand0.svg" : ":/skin/expand1.svg")
        .paint(painter, QRect(r.left() + 1, iconTop, kIconSize, kIconSize));
    // The expander sits at x+1 and the group icon at x+20.
    QIcon(GroupIcon(index.data(flrCode).toInt())).paint(painter, QRect(r.left() + 20, iconTop, kIconSize, kIconSize));
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::Text));
    // Heading text starts 45 pixels in, past both icons. Format entries start at 25, past the
    // expander column only.
    painter->drawText(textArea.adjusted(45, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
  } else {
    painter->setFont(font);
    painter->setPen(kFormatText);
    painter->drawText(textArea.adjusted(25, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
  }
  // Restoring the painter undoes the font and pen changes, so the next entry starts from the
  // view's state.
  painter->restore();
}

QSize TFormatListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Every entry is kEntryHeight tall whatever the font. The width gains 45 pixels for the icon
  // columns.
  return {QStyledItemDelegate::sizeHint(option, index).width() + 45, kEntryHeight};
}

}  // namespace quib
