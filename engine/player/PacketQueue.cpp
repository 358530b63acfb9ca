// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/player/PacketQueue.h"

#include <utility>

namespace quib {

// Bytes grows by the payload plus kNodeOverhead for every item, so a flush marker (payload 0)
// still adds 72; notify_one wakes a single Get blocked in Changed.wait.
void TPacketQueue::Push(TQueuedPacket item, int payload) {
  std::lock_guard guard(Lock);
  Items.push_back(std::move(item));
  Bytes += payload + kNodeOverhead;
  Changed.notify_one();
}

void TPacketQueue::Put(AVPacket* packet) {
  TQueuedPacket item;
  item.Packet.reset(ff::av_packet_alloc());
  // If the allocation fails the packet is not queued and the caller's packet keeps its reference.
  if (!item.Packet) return;
  ff::av_packet_move_ref(item.Packet.get(), packet);
  const int payload = item.Packet->size;
  Push(std::move(item), payload);
}

void TPacketQueue::PutFlush(double dropBefore) {
  TQueuedPacket item;
  item.Flush = true;
  item.DropBefore = dropBefore;
  Push(std::move(item), 0);
}

int TPacketQueue::Get(TQueuedPacket& item, bool block) {
  std::unique_lock guard(Lock);
  for (;;) {
    // Abort is checked before the items, so once aborted Get returns -1 even while packets are
    // still queued.
    if (IsAborted) return -1;
    if (!Items.empty()) {
      item = std::move(Items.front());
      Items.pop_front();
      // Subtracts exactly what Push added: a 1000-byte packet added 1072 and removes 1072, and a
      // flush marker has no Packet, so only 72.
      Bytes -= (item.Packet ? item.Packet->size : 0) + kNodeOverhead;
      return 1;
    }
    if (!block) return 0;
    Changed.wait(guard);
  }
}

void TPacketQueue::Flush() {
  std::lock_guard guard(Lock);
  // Leaves IsAborted unchanged and wakes no waiter, unlike Abort and Start.
  Items.clear();
  Bytes = 0;
}

void TPacketQueue::Abort() {
  std::lock_guard guard(Lock);
  IsAborted = true;
  Changed.notify_all();
}

void TPacketQueue::Start() {
  std::lock_guard guard(Lock);
  Items.clear();
  Bytes = 0;
  IsAborted = false;
}

int TPacketQueue::Count() const {
  std::lock_guard guard(Lock);
  return static_cast<int>(Items.size());
}

std::int64_t TPacketQueue::Size() const {
  std::lock_guard guard(Lock);
  return Bytes;
}

bool TPacketQueue::Aborted() const {
  std::lock_guard guard(Lock);
  return IsAborted;
}

}  // namespace quib
