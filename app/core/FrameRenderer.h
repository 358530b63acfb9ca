// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Draws a conversion item's colour effects and watermarks into each frame of
// its conversion. Used by the custom hook on the conversion worker.

#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/core/ColorTables.h"
#include "app/core/ConversionItem.h"
#include "app/core/ExposureTable.h"
#include "app/core/PictureFile.h"
#include "engine/runtime/Bitmap24.h"

namespace quib {

// True when rendering can change a frame of the item: a colour value is not
// neutral (255, 0, 255, 0) or some watermark has a text or a picture to draw.
bool NeedsFrameRendering(const TlvFilesRecord& item);

// Renders frames of one item after another. The per-frame work allocates
// nothing: the colour and exposure tables, the text boxes and the pictures
// are kept between frames, each with the values it was made from, and made
// again when the item's values no longer match (another item, an edit, a
// picture file changed on disk). One thread uses a renderer at a time.
class TFrameRenderer {
public:
  // Changes frame in place. pts is the frame's presentation time in
  // microseconds. The caller holds the frame's canvas lock. Raises
  // EEngineError when a picture watermark cannot be read; the frame is then
  // partly drawn and is not to be used.
  void Render(TBitmap24& frame, std::int64_t pts, const TlvFilesRecord& item);

private:
  struct TMarkCache {
    std::optional<TWmRec> TextSource;  // what TextLayer was drawn from
    QImage TextLayer;
    TPictureFileCache Picture;
  };

  void DrawColors(TBgrView frame, const TlvFilesRecord& item);
  void DrawWaterMark(TBgrView frame, const TWmRec& mark, TMarkCache& cache);
  const QImage& TextLayerOf(const TWmRec& mark, TMarkCache& cache);

  std::optional<TColorTables> ColorTables;
  std::optional<TExposureTable> ExposureTable;
  std::vector<TMarkCache> MarkCaches;  // by position in the item's watermark list
};

}  // namespace quib
