// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A picture scaled to fit and centred over a checkerboard, with picture
// layers over it. Each layer sits at a rectangle in the picture's pixels and
// is drawn blended with its own master alpha, first layer first. A press on
// a layer selects it; dragging moves it; dragging the selected layer's frame
// at an edge or corner resizes it, around its centre while Ctrl is held;
// arrow keys move the selected layer by one picture pixel, ten with Shift.

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <vector>

#include "app/widgets/TRectDrag.h"

namespace quib {

class TLayerView : public QWidget {
  Q_OBJECT
public:
  explicit TLayerView(QWidget* parent = nullptr);

  // The picture the layers are placed on; its size fixes their coordinates.
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return FPicture; }

  int AddLayer(const QImage& image, const QRectF& location, int alpha);
  void RemoveLayer(int index);
  void ClearLayers();
  int LayerCount() const { return static_cast<int>(Layers.size()); }
  // One step up (+1, drawn later) or down (-1); nothing at either end.
  void MoveLayer(int index, int step);

  void SetLayerImage(int index, const QImage& image, const QRectF& location);
  QRectF LayerLocation(int index) const { return Layers[index].Location; }
  void SetLayerLocation(int index, const QRectF& location);
  int LayerAlpha(int index) const { return Layers[index].Alpha; }
  void SetLayerAlpha(int index, int alpha);
  bool LayerVisible(int index) const { return Layers[index].Visible; }
  void SetLayerVisible(int index, bool visible);

  int Selected() const { return FSelected; }  // -1: none
  void Select(int index);

  // Where the picture is drawn, and a point of the widget in picture pixels.
  QRectF PictureArea() const;
  QPointF ToPicture(const QPointF& at) const;
  // The middle of the visible picture, in picture pixels.
  QPointF PictureCentre() const;

  QSize sizeHint() const override { return {480, 300}; }

  static constexpr int kCheckerSquare = 13;
  // Widget pixels from the selected layer's frame within which a press resizes.
  static constexpr int kGrip = 5;
  // Picture pixels a resized layer keeps on each side of its centre.
  static constexpr int kMinHalfSide = 2;

signals:
  // A press on the view; layer is the layer under it, or -1.
  void Pressed(int layer);
  // The selected layer moved or was resized with the mouse or the keys.
  void LayerMoved(int layer);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  struct TLayer {
    QImage Image;
    QRectF Location;
    int Alpha = 255;
    bool Visible = true;
  };
  int LayerAt(const QPointF& pictureAt) const;
  // The edges of the selected layer a press at the widget point takes hold of.
  unsigned SelectedEdgesAt(const QPointF& at) const;
  void PlaceSelected(const QRectF& location);
  void PaintSelection(QPainter& painter, const QRectF& frame) const;
  void PaintChecker(QPainter& painter) const;
  double Scale() const;

  QImage FPicture;
  std::vector<TLayer> Layers;  // drawing order
  int FSelected = -1;
  TRectDrag Drag;  // in picture pixels
};

}  // namespace quib
