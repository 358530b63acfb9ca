// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/widgets/TLayerView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "app/core/PictureFit.h"

namespace quib {
namespace {

// These two greys form the checkerboard behind transparent or uncovered areas.
const QColor kCheckerLight(236, 236, 236);
const QColor kCheckerDark(204, 204, 204);

}  // namespace

TLayerView::TLayerView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setMinimumSize(160, 100);
}

void TLayerView::SetPicture(const QImage& picture) {
  FPicture = picture;
  update();
}

// A new layer is appended, so it is drawn last (on top). It starts visible, and its index is
// returned.
int TLayerView::AddLayer(const QImage& image, const QRectF& location, int alpha) {
  Layers.push_back({image, location, alpha, true});
  update();
  return LayerCount() - 1;
}

// Index must be valid. Selection indexes above the removed one shift down: with 3 selected,
// removing 1 leaves 2 selected.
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

// The layer swaps with its neighbour, and the selection follows the moved layer. For example,
// MoveLayer(2, -1) swaps layers 2 and 1, and a selected 2 becomes 1.
void TLayerView::MoveLayer(int index, int step) {
  const int to = index + step;
  if (to < 0 || to >= LayerCount()) return;
  std::swap(Layers[index], Layers[to]);
  if (FSelected == index) FSelected = to;
  else if (FSelected == to) FSelected = index;
  update();
}

// The setters below take index unchecked, so it must name an existing layer.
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
  // No repaint is made when the flag does not change.
  if (Layers[index].Visible == visible) return;
  Layers[index].Visible = visible;
  update();
}

void TLayerView::Select(int index) {
  // Any index outside the layers selects none.
  FSelected = index >= 0 && index < LayerCount() ? index : -1;
  update();
}

QRectF TLayerView::PictureArea() const {
  // Without a picture, the whole widget counts as the picture area, and Scale is 1.
  if (FPicture.isNull()) return QRectF(rect());
  return QRectF(FittedRect(FPicture.size(), size()));
}

double TLayerView::Scale() const {
  // Gives widget pixels per picture pixel. A 1000-pixel-wide picture drawn 500 pixels wide gives
  // 0.5.
  return FPicture.isNull() || FPicture.width() == 0 ? 1.0 : PictureArea().width() / FPicture.width();
}

QPointF TLayerView::ToPicture(const QPointF& at) const {
  // Example: with the area's left edge at 40 and a scale of 0.5, widget x 140 maps to (140 - 40) /
  // 0.5 = picture x 200.
  return (at - PictureArea().topLeft()) / Scale();
}

QPointF TLayerView::PictureCentre() const {
  return ToPicture(PictureArea().center());
}

int TLayerView::LayerAt(const QPointF& pictureAt) const {
  // The search runs from the last layer down, so a press on overlapping layers finds the one drawn
  // on top. Hidden layers are skipped.
  for (int i = LayerCount() - 1; i >= 0; --i)
    if (Layers[i].Visible && Layers[i].Location.contains(pictureAt)) return i;
  return -1;
}

void TLayerView::PaintChecker(QPainter& painter) const {
  painter.fillRect(rect(), kCheckerLight);
  // The light colour fills everything first, and only dark squares are drawn over it. Even rows
  // start dark at x 0 and odd rows at x 13, each stepping 26, which alternates the pattern.
  for (int y = 0; y < height(); y += kCheckerSquare)
    for (int x = (y / kCheckerSquare) % 2 * kCheckerSquare; x < width(); x += 2 * kCheckerSquare)
      painter.fillRect(x, y, kCheckerSquare, kCheckerSquare, kCheckerDark);
}

void TLayerView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintChecker(painter);
  const QRectF area = PictureArea();
  // Clipping cuts layers off at the picture's border. It is turned off before the selection frame
  // so that edge handles show whole.
  painter.setClipRect(area);
  if (!FPicture.isNull()) painter.drawImage(area, FPicture);
  const double scale = Scale();
  // Maps a rectangle in picture pixels to widget pixels, using the same area and scale as the
  // picture.
  const auto toView = [&](const QRectF& r) {
    return QRectF(area.topLeft() + r.topLeft() * scale, r.size() * scale);
  };
  for (const TLayer& layer : Layers) {
    if (!layer.Visible) continue;
    // Alpha 0 to 255 becomes opacity 0 to 1. Opacity is reset after the loop so the frame is drawn
    // opaque.
    painter.setOpacity(layer.Alpha / 255.0);
    painter.drawImage(toView(layer.Location), layer.Image);
  }
  painter.setOpacity(1.0);
  painter.setClipping(false);
  if (FSelected >= 0) PaintSelection(painter, toView(Layers[FSelected].Location));
}

// A dashed frame with a handle at each corner and in the middle of each side.
void TLayerView::PaintSelection(QPainter& painter, const QRectF& frame) const {
  painter.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(frame);
  painter.setPen(QPen(QColor(0, 120, 215), 1));
  painter.setBrush(Qt::white);
  const QPointF centre = frame.center();
  for (double x : {frame.left(), centre.x(), frame.right()})
    for (double y : {frame.top(), centre.y(), frame.bottom()})
      if (QPointF(x, y) != centre) painter.drawRect(QRectF(x - 3, y - 3, 6, 6));
}

unsigned TLayerView::SelectedEdgesAt(const QPointF& at) const {
  if (FSelected < 0 || !Layers[FSelected].Visible) return TRectDrag::eNone;
  // The grip is in widget pixels and is converted to picture pixels: at scale 0.5, 5 widget pixels
  // become 10. A hidden selected layer cannot be grabbed.
  return TRectDrag::EdgesAt(Layers[FSelected].Location, ToPicture(at), kGrip / Scale());
}

void TLayerView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus();
  const QPointF at = ToPicture(event->position());
  unsigned edges = SelectedEdgesAt(event->position());
  int layer = FSelected;
  // A press on the selected layer's edge resizes it even when another layer lies on top. Any other
  // press picks the topmost layer under the pointer and moves it.
  if (edges == TRectDrag::eNone || edges == TRectDrag::eMove) {
    layer = LayerAt(at);
    edges = TRectDrag::eMove;
  }
  // A press on empty space keeps the current selection, starts no drag, and still emits
  // Pressed(-1).
  if (layer >= 0) {
    Select(layer);
    Drag.Begin(Layers[layer].Location, at, edges);
  }
  emit Pressed(layer);
}

void TLayerView::mouseMoveEvent(QMouseEvent* event) {
  // Without an active drag and a held left button, only the cursor is updated to show what a press
  // here would grab.
  if (!Drag.Active() || FSelected < 0 || !(event->buttons() & Qt::LeftButton)) {
    setCursor(TRectDrag::CursorFor(SelectedEdgesAt(event->position())));
    return;
  }
  const bool symmetric = event->modifiers() & Qt::ControlModifier;
  // Holding Ctrl resizes around the centre. Each side keeps at least 2 * kMinHalfSide = 4 picture
  // pixels.
  PlaceSelected(Drag.Dragged(ToPicture(event->position()), symmetric, 2 * kMinHalfSide));
}

void TLayerView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Drag.End();
}

void TLayerView::keyPressEvent(QKeyEvent* event) {
  const std::optional<QPointF> step = TRectDrag::Nudge(*event);
  // Keys other than arrows go to the base handler. Arrows with nothing selected are swallowed.
  if (!step) return QWidget::keyPressEvent(event);
  if (FSelected >= 0) PlaceSelected(Layers[FSelected].Location.translated(*step));
}

// The callers only reach this with a layer selected.
void TLayerView::PlaceSelected(const QRectF& location) {
  Layers[FSelected].Location = location;
  update();
  emit LayerMoved(FSelected);
}

}  // namespace quib
