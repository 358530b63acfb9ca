// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A decoder-side codec context that describes a stream's codec parameters,
// for the libraries' codec texts. It is never opened.

#include "engine/runtime/LibraryHandles.h"

struct AVStream;

namespace quib {

// Null when memory runs out.
TCodecContextPtr StreamCodec(const AVStream* stream);

}  // namespace quib
