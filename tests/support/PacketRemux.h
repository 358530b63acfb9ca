// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Copies the packets of a media file into another file of the same codecs,
// changing them on the way: the fixtures of inputs whose time stamps or data
// are odd in ways an encoder never makes them.

#include <functional>
#include <string>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

namespace quib::test {

// change sees each packet (in its stream's time base) with its index among
// the packets of that stream; the muxer is guessed from the name to.
// Raises std::runtime_error with the library's message.
void RemuxPackets(const std::string& from, const std::string& to,
                  const std::function<void(AVPacket& packet, const AVStream& stream, int index)>& change);

}  // namespace quib::test
