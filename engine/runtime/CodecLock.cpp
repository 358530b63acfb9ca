// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/CodecLock.h"

namespace quib {

std::recursive_mutex& CodecLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace quib
