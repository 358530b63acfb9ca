// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/widgets/TFileListView.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>

namespace quib {

// The view is a flat, non-editable list in which a press selects one whole row. It accepts drops
// but shows no drop indicator, because dropEvent ignores where the drop lands.
TFileListView::TFileListView(QWidget* parent) : QTreeView(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
}

// The viewport is repainted at once, so a new picture shows even if no rows change.
void TFileListView::SetEmptyPicture(const QPixmap& picture) {
  EmptyPicture = picture;
  viewport()->update();
}

// While the model has no rows and a picture is set, only the picture is drawn, unscaled at the
// viewport's corner, and the tree's own painting is skipped.
void TFileListView::paintEvent(QPaintEvent* event) {
  if (model() && model()->rowCount() == 0 && !EmptyPicture.isNull()) {
    QPainter painter(viewport());
    painter.drawPixmap(0, 0, EmptyPicture);
    return;
  }
  QTreeView::paintEvent(event);
}

// Both enter and move must accept URL drags for a drop to reach dropEvent; other data is refused.
void TFileListView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFileListView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Non-local URLs are dropped. If none is left, the event stays unaccepted and FilesDropped is not
// emitted.
void TFileListView::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  emit FilesDropped(paths);
}

}  // namespace quib
