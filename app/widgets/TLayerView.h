#pragma once
// A picture scaled to fit and centred over a checkerboard, with picture
// layers over it. Each layer sits at a rectangle in the picture's pixels and
// is drawn blended with its own master alpha, first layer first. A press on
// a layer selects it; dragging moves it; arrow keys move the selected layer
// by one picture pixel, ten with Shift.

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <vector>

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

signals:
  // A press on the view; layer is the layer under it, or -1.
  void Pressed(int layer);
  // The selected layer moved with the mouse or the keys.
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
  void MoveSelected(const QPointF& topLeft);
  void PaintChecker(QPainter& painter) const;
  double Scale() const;

  QImage FPicture;
  std::vector<TLayer> Layers;  // drawing order
  int FSelected = -1;
  bool Dragging = false;
  QPointF GrabOffset;  // picture pixels from the layer's corner to the pointer
};

}  // namespace quib
