// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The colours the owner-drawn lists and bars share, so that they read as one set.

#include <QColor>

namespace quib {

inline const QColor kListBackground(246, 247, 248);
inline const QColor kFocusFill(185, 204, 236);
inline const QColor kHighlight(122, 160, 218);  // focus frames; the passed part of a bar
inline const QColor kBarGroove(190, 198, 214);
inline const QColor kBarHandle(70, 96, 150);  // thumbs and markers

}  // namespace quib
