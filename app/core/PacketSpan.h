// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How long a media file lasts by its packets: from the earliest time stamp to
// the end of the latest packet, over every stream. For containers that
// record no length of their own (SWF, raw streams).

#include <cstdint>
#include <string>

namespace quib {

// Microseconds; -1 when the file does not open or holds no timed packet.
std::int64_t PacketSpanUs(const std::string& file);

}  // namespace quib
