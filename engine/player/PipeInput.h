// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Reading a FIFO or other non-regular file so that closing the player never
// waits for data that does not come: the read waits for data in short polls
// and gives up once the playback is aborted.

#include <atomic>
#include <string>

struct AVIOContext;

namespace quib {

bool IsPipe(const std::string& fileName);

// Null when the file cannot be opened (errno tells why).
AVIOContext* OpenPipeInput(const std::string& fileName, const std::atomic<bool>& abort);
void ClosePipeInput(AVIOContext*& context);

}  // namespace quib
