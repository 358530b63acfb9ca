// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/CropPreview.h"

#include "app/core/BgrView.h"
#include "app/core/ColorTables.h"
#include "app/core/ExposureTable.h"

namespace quib {

QImage CropPreviewPicture(const QImage& frame, const TCropMargins& m, const TColorValues& colors) {
  // Margins are in video pixels; the picture is cut first, and the colour passes then run on the
  // cut copy, leaving the frame itself unchanged.
  const QRect kept(m.Left, m.Up, frame.width() - m.Left - m.Right, frame.height() - m.Up - m.Down);
  if (kept.width() <= 0 || kept.height() <= 0) return {};
  QImage picture = frame.copy(kept);
  const TColorValues neutral = kNeutralColors;
  // The colour pass runs only when a value differs from neutral, and exposure runs as its own
  // check.
  if (colors.Brightness != neutral.Brightness || colors.Contrast != neutral.Contrast ||
      colors.Saturation != neutral.Saturation)
    ColorPass(ViewOf(picture), colors.Brightness, colors.Contrast, colors.Saturation);
  if (colors.Exposure != neutral.Exposure) TExposureTable(colors.Exposure).Apply(ViewOf(picture));
  return picture;
}

}  // namespace quib
