// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Pictures of picture watermarks: BMP files read as 24-bit blue-green-red
// pixels whatever depth they store, and PNG and JPEG files.

#include <QImage>

#include <string>

namespace quib {

// A Format_BGR888 picture; raises EEngineError naming the file when it is
// missing or is not a readable BMP. An alpha channel is dropped.
QImage LoadBmpPicture(const std::string& fileName);

// By the name's extension: ".png" and ".jpg"/".jpeg" are read as such (a
// picture with transparency becomes Format_ARGB32_Premultiplied, one without
// Format_BGR888); any other name must be a BMP file. Raises EEngineError
// naming the file when it cannot be read.
QImage LoadWatermarkPicture(const std::string& fileName);

// Keeps the last picture read from a file and reads the file again only when
// its name or its identity, size or change times on disk differ, so the
// result is always what reading the file now would give.
class TPictureFileCache {
public:
  const QImage& Picture(const std::string& fileName);

private:
  struct TStamp {
    unsigned long long Device = 0, Inode = 0;
    long long Size = 0;
    long long ModifiedNs = 0, ChangedNs = 0;
    friend bool operator==(const TStamp&, const TStamp&) = default;
  };
  static TStamp StampOf(const std::string& fileName);

  std::string FFileName;
  TStamp FStamp;
  QImage FPicture;
};

}  // namespace quib
