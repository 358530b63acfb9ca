// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/PacketSpan.h"

#include <algorithm>
#include <climits>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/LibraryHandles.h"
#include "engine/runtime/UnicodeProtocol.h"
#include "engine/runtime/WideUrl.h"

namespace quib {

// Reads every packet of the file and returns, in microseconds, the span from the earliest packet
// start to the latest packet end over all streams, or -1 when the file cannot be opened or no
// packet carries a time stamp.
std::int64_t PacketSpanUs(const std::string& file) {
  AVFormatContext* opened = nullptr;
  if (OpenInputUrl(opened, WideNameToUrl(file), nullptr, nullptr) < 0) return -1;
  const TInputUrlPtr input(opened);
  const TPacketPtr packet(ff::av_packet_alloc());
  if (!packet) return -1;
  constexpr AVRational kMicroseconds{1, AV_TIME_BASE};
  std::int64_t first = INT64_MAX, last = INT64_MIN;
  while (ff::av_read_frame(input.get(), packet.get()) >= 0) {
    const AVRational base = input->streams[packet->stream_index]->time_base;
    // The presentation stamp is preferred and the decoding stamp used when it is missing; packets
    // with neither are skipped.
    const std::int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (stamp != AV_NOPTS_VALUE) {
      first = std::min(first, ff::av_rescale_q(stamp, base, kMicroseconds));
      // A packet ends at its stamp plus its duration, a negative duration counting as 0: packets
      // from 0 s to 9.96 s, each lasting 40 ms, give a 10 s span.
      last = std::max(last, ff::av_rescale_q(stamp + std::max<std::int64_t>(packet->duration, 0), base, kMicroseconds));
    }
    // Each packet is released before the packet is reused by the next read.
    ff::av_packet_unref(packet.get());
  }
  return last > first ? last - first : -1;
}

}  // namespace quib
