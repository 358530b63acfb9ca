// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where a picture goes in a target area with its proportions kept, centred.

#include <QRect>
#include <QSize>

namespace quib {

// The picture takes the whole width or the whole height of the target; the
// other two edges move inwards by half the difference, rounded halves to even.
QRect FittedRect(const QSize& picture, const QSize& target);

}  // namespace quib
