// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "tools/clipmaker/ClipMaker.h"

namespace quib::test {

using clip::Check;

}  // namespace quib::test
