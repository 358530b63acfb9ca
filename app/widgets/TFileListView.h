// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A list of rows with columns that paints a background picture at its
// top-left corner while it has no rows, and takes files and folders dropped
// on it.

#include <QPixmap>
#include <QStringList>
#include <QTreeView>

namespace quib {

class TFileListView : public QTreeView {
  Q_OBJECT
public:
  explicit TFileListView(QWidget* parent = nullptr);
  void SetEmptyPicture(const QPixmap& picture);

signals:
  void FilesDropped(const QStringList& paths);

protected:
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  QPixmap EmptyPicture;
};

}  // namespace quib
