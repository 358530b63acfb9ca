#include "app/widgets/TLayerView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "app/core/PictureFit.h"

namespace quib {
namespace {

const QColor kCheckerLight(236, 236, 236);
const QColor kCheckerDark(204, 204, 204);

}  // namespace

TLayerView::TLayerView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(160, 100);
}

void TLayerView::SetPicture(const QImage& picture) {
  FPicture = picture;
  update();
}

int TLayerView::AddLayer(const QImage& image, const QRectF& location, int alpha) {
  Layers.push_back({image, location, alpha, true});
  update();
  return LayerCount() - 1;
}

void TLayerView::RemoveLayer(int index) {
  Layers.erase(Layers.begin() + index);
  if (FSelected == index) FSelected = -1;
  else if (FSelected > index) --FSelected;
  update();
}

void TLayerView::ClearLayers() {
  Layers.clear();
  FSelected = -1;
  update();
}

void TLayerView::MoveLayer(int index, int step) {
  const int to = index + step;
  if (to < 0 || to >= LayerCount()) return;
  std::swap(Layers[index], Layers[to]);
  if (FSelected == index) FSelected = to;
  else if (FSelected == to) FSelected = index;
  update();
}

void TLayerView::SetLayerImage(int index, const QImage& image, const QRectF& location) {
  Layers[index].Image = image;
  Layers[index].Location = location;
  update();
}

void TLayerView::SetLayerLocation(int index, const QRectF& location) {
  Layers[index].Location = location;
  update();
}

void TLayerView::SetLayerAlpha(int index, int alpha) {
  Layers[index].Alpha = alpha;
  update();
}

void TLayerView::SetLayerVisible(int index, bool visible) {
  if (Layers[index].Visible == visible) return;
  Layers[index].Visible = visible;
  update();
}

void TLayerView::Select(int index) {
  FSelected = index >= 0 && index < LayerCount() ? index : -1;
  update();
}

QRectF TLayerView::PictureArea() const {
  if (FPicture.isNull()) return QRectF(rect());
  return QRectF(FittedRect(FPicture.size(), size()));
}

double TLayerView::Scale() const {
  return FPicture.isNull() || FPicture.width() == 0 ? 1.0 : PictureArea().width() / FPicture.width();
}

QPointF TLayerView::ToPicture(const QPointF& at) const {
  return (at - PictureArea().topLeft()) / Scale();
}

QPointF TLayerView::PictureCentre() const {
  return ToPicture(PictureArea().center());
}

int TLayerView::LayerAt(const QPointF& pictureAt) const {
  for (int i = LayerCount() - 1; i >= 0; --i)
    if (Layers[i].Visible && Layers[i].Location.contains(pictureAt)) return i;
  return -1;
}

void TLayerView::PaintChecker(QPainter& painter) const {
  painter.fillRect(rect(), kCheckerLight);
  for (int y = 0; y < height(); y += kCheckerSquare)
    for (int x = (y / kCheckerSquare) % 2 * kCheckerSquare; x < width(); x += 2 * kCheckerSquare)
      painter.fillRect(x, y, kCheckerSquare, kCheckerSquare, kCheckerDark);
}

void TLayerView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintChecker(painter);
  const QRectF area = PictureArea();
  painter.setClipRect(area);
  if (!FPicture.isNull()) painter.drawImage(area, FPicture);
  const double scale = Scale();
  const auto toView = [&](const QRectF& r) {
    return QRectF(area.topLeft() + r.topLeft() * scale, r.size() * scale);
  };
  for (const TLayer& layer : Layers) {
    if (!layer.Visible) continue;
    painter.setOpacity(layer.Alpha / 255.0);
    painter.drawImage(toView(layer.Location), layer.Image);
  }
  painter.setOpacity(1.0);
  painter.setClipping(false);
  if (FSelected < 0) return;
  painter.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(toView(Layers[FSelected].Location));
}

void TLayerView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus();
  const QPointF at = ToPicture(event->position());
  const int layer = LayerAt(at);
  if (layer >= 0) {
    Select(layer);
    Dragging = true;
    GrabOffset = at - Layers[layer].Location.topLeft();
  }
  emit Pressed(layer);
}

void TLayerView::mouseMoveEvent(QMouseEvent* event) {
  if (!Dragging || FSelected < 0 || !(event->buttons() & Qt::LeftButton)) return;
  MoveSelected(ToPicture(event->position()) - GrabOffset);
}

void TLayerView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Dragging = false;
}

void TLayerView::keyPressEvent(QKeyEvent* event) {
  const double step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
  QPointF delta;
  switch (event->key()) {
    case Qt::Key_Left: delta = {-step, 0}; break;
    case Qt::Key_Right: delta = {step, 0}; break;
    case Qt::Key_Up: delta = {0, -step}; break;
    case Qt::Key_Down: delta = {0, step}; break;
    default: QWidget::keyPressEvent(event); return;
  }
  if (FSelected >= 0) MoveSelected(Layers[FSelected].Location.topLeft() + delta);
}

void TLayerView::MoveSelected(const QPointF& topLeft) {
  Layers[FSelected].Location.moveTopLeft(topLeft);
  update();
  emit LayerMoved(FSelected);
}

}  // namespace quib
