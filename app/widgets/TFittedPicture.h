// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// An image area: a picture stretched into the largest centred rectangle of
// its own proportions, on a filled background.

#include <QColor>
#include <QImage>
#include <QWidget>

namespace quib {

class TFittedPicture : public QWidget {
  Q_OBJECT
public:
  explicit TFittedPicture(const QColor& background, QWidget* parent = nullptr);
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return FPicture; }
  // Where a picture of that size is drawn, in the widget's coordinates.
  QRect ViewOf(const QSize& picture) const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor Background;
  QImage FPicture;
};

}  // namespace quib
