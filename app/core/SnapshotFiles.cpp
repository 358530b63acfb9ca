// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/SnapshotFiles.h"

#include <QPainter>

#include "app/core/JpegFile.h"
#include "engine/runtime/EngineError.h"
#include "engine/runtime/PathUtils.h"

namespace quib {
namespace {

// The picture is converted to RGB888 first, so the BMP holds 24-bit pixels with no alpha. A failed
// save raises an error instead of returning a status.
void WriteBmp(const std::string& fileName, const QImage& picture) {
  if (!picture.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(fileName), "BMP"))
    throw EEngineError("Cannot write the picture " + fileName);
}

}  // namespace

// Reads the four switches and the quality from the settings file at the time of the call; later
// changes to the settings need a new call.
TSnapshotOptions SnapshotOptionsOf(const TSettingsStore& settings) {
  return {settings.SnapFullSize(), settings.SnapSmallSize(), settings.SnapBmp(), settings.SnapJpg(),
          settings.JpgCompression()};
}

// Drawing into the whole rect scales the frame to 370x240 with smooth filtering. The black fill
// shows only through transparent frame pixels.
QImage SmallSnapshot(const QImage& frame) {
  QImage small(kSnapshotSmallWidth, kSnapshotSmallHeight, QImage::Format_RGB32);
  small.fill(Qt::black);
  QPainter painter(&small);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(small.rect(), frame);
  return small;
}

std::vector<std::string> WriteSnapshotFiles(const std::string& folder, const QImage& full, const QImage& small,
                                            const TSnapshotOptions& options) {
  const std::string base = IncludeTrailingPathDelimiter(folder) + "Snapshot_";
  std::vector<std::string> written;
  // A file is added to written only after its writer returns. When a writer throws, the exception
  // takes the place of the return, so the files already written are not reported.
  auto write = [&](bool wanted, const std::string& name, auto&& writer) {
    if (!wanted) return;
    writer(base + name);
    written.push_back(base + name);
  };
  // Each file needs both its size switch and its format switch, so all switches off writes nothing
  // and returns an empty list.
  write(options.FullSize && options.Bmp, "full.bmp", [&](const std::string& file) { WriteBmp(file, full); });
  write(options.SmallSize && options.Bmp, "small.bmp", [&](const std::string& file) { WriteBmp(file, small); });
  write(options.FullSize && options.Jpg, "full.jpg",
        [&](const std::string& file) { WriteJpegFile(file, full, options.Quality); });
  write(options.SmallSize && options.Jpg, "small.jpg",
        [&](const std::string& file) { WriteJpegFile(file, small, options.Quality); });
  return written;
}

}  // namespace quib
