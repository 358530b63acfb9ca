#pragma once

#include "tools/clipmaker/ClipMaker.h"

namespace quib::test {

using clip::Check;

}  // namespace quib::test
