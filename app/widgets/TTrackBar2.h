// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A track bar with a left and a right thumb on one range. With one thumb
// only PositionL is shown and moved. A press on the bar moves the nearer
// thumb under the pointer, and the thumb follows the pointer while the left
// button is held.

#include <QWidget>

namespace quib {

class TTrackBar2 : public QWidget {
  Q_OBJECT
public:
  explicit TTrackBar2(QWidget* parent = nullptr);

  void SetRange(int minimum, int maximum);
  int Minimum() const { return FMin; }
  int Maximum() const { return FMax; }
  int PositionL() const { return FPositionL; }
  int PositionR() const { return FPositionR; }
  // Clamped to the range; PositionL never passes PositionR with two thumbs.
  void SetPositionL(int position);
  void SetPositionR(int position);
  void SetOneThumb(bool one);
  bool OneThumb() const { return FOneThumb; }
  static constexpr int kThumbWidth = 11;

  // The position a pointer at x stands for.
  int PositionAt(int x) const;

  QSize sizeHint() const override { return {200, 18}; }

signals:
  void Changed();
  void ThumbPressed();
  void ThumbReleased();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  int XOf(int position) const;
  void MoveDragged(int x);
  // Puts the thumb at the (already clamped) position; redraws and tells when it moved.
  void MoveThumb(int& thumb, int position);

  int FMin = 0;
  int FMax = 100;
  int FPositionL = 0;
  int FPositionR = 100;
  bool FOneThumb = true;
  bool DraggingRight = false;
  bool Dragging = false;
};

}  // namespace quib
