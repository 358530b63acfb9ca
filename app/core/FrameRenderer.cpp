// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/FrameRenderer.h"

#include <algorithm>

#include "app/core/BgrView.h"
#include "app/core/Blend.h"
#include "app/core/TextLayer.h"
#include "app/core/WaterMarkItem.h"

namespace quib {
namespace {

// Brightness and saturation are neutral at 255, contrast and exposure at 0; any other value turns
// on its pass.
constexpr int NeutralBrightness = 255;
constexpr int NeutralContrast = 0;
constexpr int NeutralSaturation = 255;
constexpr int NeutralExposure = 0;

bool HasText(const TWmRec& mark) { return mark.Kind == wkText && !mark.Text.empty(); }
bool HasPicture(const TWmRec& mark) { return mark.Kind == wkPicture && !mark.ImageFile.empty(); }

// One pass covers brightness, contrast and saturation together, so a change to any one of them
// rebuilds the tables for all three.
bool NeedsColorPass(const TlvFilesRecord& item) {
  return item.Brightness != NeutralBrightness || item.Contrast != NeutralContrast ||
         item.Saturation != NeutralSaturation;
}

bool NeedsExposurePass(const TlvFilesRecord& item) { return item.Exposure != NeutralExposure; }

}  // namespace

bool NeedsFrameRendering(const TlvFilesRecord& item) {
  // A watermark with empty text, or a picture watermark with no file, counts as nothing to draw.
  return NeedsColorPass(item) || NeedsExposurePass(item) ||
         std::any_of(item.WaterMarks.begin(), item.WaterMarks.end(),
                     [](const TWmRec& mark) { return HasText(mark) || HasPicture(mark); });
}

void TFrameRenderer::Render(TBitmap24& frame, std::int64_t pts, const TlvFilesRecord& item) {
  const TBgrView view = ViewOf(frame);
  DrawColors(view, item);
  // Caches follow watermark positions; resizing keeps the caches of the first positions, and each
  // cache checks its own source values before reuse.
  if (MarkCaches.size() != item.WaterMarks.size()) MarkCaches.resize(item.WaterMarks.size());
  // The frame's second decides which watermarks show; each mark is tested against it.
  const std::int64_t second = WmSecondOf(pts);
  for (std::size_t i = 0; i < item.WaterMarks.size(); ++i)
    if (WmShownIn(item.WaterMarks[i], second)) DrawWaterMark(view, item.WaterMarks[i], MarkCaches[i]);
}

void TFrameRenderer::DrawColors(TBgrView frame, const TlvFilesRecord& item) {
  if (NeedsColorPass(item)) {
    // The tables are rebuilt only when the item's values differ from those they were made from, so
    // the frames of one item reuse them.
    if (!ColorTables || !ColorTables->Matches(item.Brightness, item.Contrast, item.Saturation))
      ColorTables.emplace(item.Brightness, item.Contrast, item.Saturation);
    ColorTables->Apply(frame);
  }
  if (NeedsExposurePass(item)) {
    // The exposure table is kept on the same terms, with the exposure value alone.
    if (!ExposureTable || !ExposureTable->Matches(item.Exposure)) ExposureTable.emplace(item.Exposure);
    ExposureTable->Apply(frame);
  }
}

void TFrameRenderer::DrawWaterMark(TBgrView frame, const TWmRec& mark, TMarkCache& cache) {
  if (HasText(mark)) {
    BlendLayer(frame, TextLayerOf(mark, cache), mark.Left, mark.Top, mark.TextAlpha);
  } else if (HasPicture(mark)) {
    const QImage& picture = cache.Picture.Picture(mark.ImageFile);
    // A premultiplied picture goes through the layer blend with its own transparency; any other
    // format is blended directly from a view of its pixels with the mark's alpha alone.
    if (picture.format() == QImage::Format_ARGB32_Premultiplied)  // a picture with transparency of its own
      BlendLayer(frame, picture, mark.ImageLeft, mark.ImageTop, mark.ImageAlpha);
    else
      Blend(frame, ViewOf(picture), mark.ImageLeft, mark.ImageTop, mark.ImageAlpha);
  }
}

const QImage& TFrameRenderer::TextLayerOf(const TWmRec& mark, TMarkCache& cache) {
  // The layer is redrawn when none exists yet or when the mark's text-layer values differ from
  // those it was drawn from.
  if (!cache.TextSource || !SameTextLayer(*cache.TextSource, mark)) {
    // The source is cleared before rendering, so that if RenderTextLayer throws, the cache does
    // not claim a layer it does not hold.
    cache.TextSource.reset();
    cache.TextLayer = RenderTextLayer(mark);
    cache.TextSource = mark;
  }
  return cache.TextLayer;
}

}  // namespace quib
