// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The component's delivery thread for one termination event of a threaded
// run: it waits until the delivery before it is done, so handlers see the
// events in the order the tasks ended, then calls the handler with its own
// copy of the record.

#include <thread>

#include "engine/component/DEVevuzUZU.h"

namespace quib {

class TCustomDEVevuzUZU::TTerminateRelayThread {
public:
  // Starts at once; previous may be null.
  TTerminateRelayThread(TCustomDEVevuzUZU& owner, TTerminateInfo info, TTerminateEvent handler,
                     std::shared_ptr<TManualResetEvent> previous);
  ~TTerminateRelayThread();
  TTerminateRelayThread(const TTerminateRelayThread&) = delete;
  TTerminateRelayThread& operator=(const TTerminateRelayThread&) = delete;

  // Set once the handler returned.
  const std::shared_ptr<TManualResetEvent>& Done() const { return Delivered; }
  void Join();

private:
  std::shared_ptr<TManualResetEvent> Delivered = std::make_shared<TManualResetEvent>();
  std::thread Worker;
};

}  // namespace quib
