// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A queue of demuxed packets between the read thread and one decoder.
// A flush marker travels in the queue after every seek: the consumer that
// takes it flushes its decoder instead of decoding. All fields are guarded by
// the queue's own lock.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>

#include "engine/runtime/LibraryHandles.h"

namespace quib {

// What a consumer takes: a packet, or the flush marker with the time (s)
// before which decoded output is dropped (NaN: keep everything).
struct TQueuedPacket {
  TPacketPtr Packet;
  bool Flush = false;
  double DropBefore = std::numeric_limits<double>::quiet_NaN();
};

class TPacketQueue {
public:
  // Bytes each packet adds to Size besides its payload.
  static constexpr int kNodeOverhead = 72;

  // Takes the packet's reference (the packet is left blank).
  void Put(AVPacket* packet);
  void PutFlush(double dropBefore);
  // 1 taken, 0 nothing (not blocking), -1 aborted.
  int Get(TQueuedPacket& item, bool block);
  void Flush();
  void Abort();
  // Clears the abort flag and the contents, for a new stream.
  void Start();

  int Count() const;
  std::int64_t Size() const;
  bool Aborted() const;

private:
  void Push(TQueuedPacket item, int payload);

  mutable std::mutex Lock;
  std::condition_variable Changed;
  std::deque<TQueuedPacket> Items;  // guarded by Lock
  std::int64_t Bytes = 0;           // guarded by Lock
  bool IsAborted = false;           // guarded by Lock
};

}  // namespace quib
