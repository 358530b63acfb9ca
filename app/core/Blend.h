// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Blending a picture into a frame at a position that may lie partly or
// wholly outside it, with an opacity a of 0..255:
// out = (frame x (256 - a) + picture x a) div 256 for every channel.

#include <QImage>

#include "app/core/BgrView.h"

namespace quib {

// Opacities outside 0..255 are taken into that range.
void Blend(TBgrView dest, TConstBgrView source, int x, int y, int alpha);

// Blends a layer of Format_ARGB32_Premultiplied that is first laid over the
// frame's own pixels: where the layer is transparent the frame stays exactly
// as it was, where it is opaque this is Blend of the layer's colours.
void BlendLayer(TBgrView dest, const QImage& layer, int x, int y, int alpha);

}  // namespace quib
