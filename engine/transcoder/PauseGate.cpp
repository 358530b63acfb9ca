#include "engine/transcoder/PauseGate.h"

namespace quib {

void TPauseGate::Close() {
  std::lock_guard guard(Lock);
  Closed = true;
}

void TPauseGate::Open() {
  {
    std::lock_guard guard(Lock);
    Closed = false;
  }
  Opened.notify_all();
}

bool TPauseGate::IsClosed() const {
  std::lock_guard guard(Lock);
  return Closed;
}

void TPauseGate::Pass() {
  std::unique_lock guard(Lock);
  Opened.wait(guard, [this] { return !Closed; });
}

}  // namespace quib
