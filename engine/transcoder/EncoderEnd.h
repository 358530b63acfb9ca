// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Ending an encoder's stream before it is closed.

struct AVCodecContext;

namespace quib {

// Tells an open encoder the end of its stream and drops what it still holds,
// for a run that ends without draining it: some encoders (SVT-AV1) complain
// when closed before the end, and never return when told the end, or closed,
// before their first picture. So one that holds pictures back and took none
// (fed false) gets a single blank picture first.
void EndEncoder(AVCodecContext* encoder, bool fed);

}  // namespace quib
