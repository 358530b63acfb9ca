// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The gate a paused job waits at: the worker passes it before every packet it
// reads and every frame it encodes; Pause closes it and Resume opens it.

#include <condition_variable>
#include <mutex>

namespace quib {

class TPauseGate {
public:
  void Close();
  void Open();
  bool IsClosed() const;
  // Whether a worker waits at the closed gate.
  bool Holding() const;
  // Returns at once while open; otherwise waits until the gate opens.
  void Pass();

private:
  mutable std::mutex Lock;
  std::condition_variable Opened;
  bool Closed = false;  // guarded by Lock
  int Waiting = 0;      // guarded by Lock
};

}  // namespace quib
