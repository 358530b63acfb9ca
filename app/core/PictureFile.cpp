// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/PictureFile.h"

#include <sys/stat.h>

#include <QFileInfo>
#include <QImageReader>
#include <QString>

#include <cerrno>
#include <cstring>

#include "engine/runtime/EngineError.h"
#include "engine/runtime/TextFormat.h"

namespace quib {

QImage LoadBmpPicture(const std::string& fileName) {
  QImageReader reader(QString::fromStdString(fileName), "bmp");
  reader.setAutoDetectImageFormat(false);  // a BMP or nothing, whatever the name says
  QImage picture = reader.read();
  if (picture.isNull())
    throw EEngineError(Format("Cannot read the picture \"%s\" as a BMP file: %s", fileName.c_str(),
                              reader.errorString().toStdString().c_str()));
  // Only Format_ARGB32 is reinterpreted: its bytes stay as stored and the alpha byte counts as
  // unused, so the colours reach the conversion below unaffected by any alpha the file holds.
  if (picture.format() == QImage::Format_ARGB32) picture.reinterpretAsFormat(QImage::Format_RGB32);
  return picture.convertToFormat(QImage::Format_BGR888);
}

QImage LoadWatermarkPicture(const std::string& fileName) {
  const QString suffix = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
  // The extension is lowered first, so "LOGO.JPG" reads as JPEG; any other extension, or none,
  // such as "mark.gif", goes to the BMP reader and fails unless the bytes are a BMP.
  const QByteArray format = suffix == "png" ? "png" : suffix == "jpg" || suffix == "jpeg" ? "jpeg" : "";
  if (format.isEmpty()) return LoadBmpPicture(fileName);
  QImageReader reader(QString::fromStdString(fileName), format);
  reader.setAutoDetectImageFormat(false);
  const QImage picture = reader.read();
  if (picture.isNull())
    throw EEngineError(Format("Cannot read the picture \"%s\": %s", fileName.c_str(),
                              reader.errorString().toStdString().c_str()));
  return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_BGR888);
}

// The file is stat'ed on every call, so a missing file raises EEngineError even when a picture is
// cached; the reference stays valid until a later call reloads.
const QImage& TPictureFileCache::Picture(const std::string& fileName) {
  const TStamp stamp = StampOf(fileName);
  if (fileName != FFileName || !(stamp == FStamp)) {
    // The picture loads before name and stamp are stored: if loading throws, the earlier entry
    // stays and the next call tries the file again.
    FPicture = LoadWatermarkPicture(fileName);
    FFileName = fileName;
    FStamp = stamp;
  }
  return FPicture;
}

TPictureFileCache::TStamp TPictureFileCache::StampOf(const std::string& fileName) {
  struct stat info;
  if (stat(fileName.c_str(), &info) != 0)
    throw EEngineError(Format("Cannot open the picture \"%s\": %s", fileName.c_str(), std::strerror(errno)));
  // Times become nanoseconds, e.g. 2 s and 500 ns give 2000000500; device and inode tell apart
  // another file put under the same name.
  constexpr long long NsPerSecond = 1000000000;
  return {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
          static_cast<long long>(info.st_size),
          info.st_mtim.tv_sec * NsPerSecond + info.st_mtim.tv_nsec,
          info.st_ctim.tv_sec * NsPerSecond + info.st_ctim.tv_nsec};
}

}  // namespace quib
