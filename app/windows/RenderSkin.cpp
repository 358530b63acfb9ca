// SPDX-License-Identifier: GPL-2.0-or-later
// Renders a drawing of the skin into a picture file at the drawing's size;
// the file name's extension picks the picture format.
//   quib-render-skin DRAWING.svg PICTURE

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: quib-render-skin DRAWING.svg PICTURE\n");
    return 2;
  }
  QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
  if (!drawing.isValid()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  QImage picture(drawing.defaultSize(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  drawing.render(&painter);
  painter.end();
  if (!picture.save(QString::fromLocal8Bit(argv[2]), nullptr, 92)) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
