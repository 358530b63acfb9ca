#pragma once
// BMP pictures of picture watermarks, read as 24-bit blue-green-red pixels
// whatever depth the file stores.

#include <QImage>

#include <string>

namespace quib {

// A Format_BGR888 picture; raises EEngineError naming the file when it is
// missing or is not a readable BMP. An alpha channel is dropped.
QImage LoadBmpPicture(const std::string& fileName);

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
