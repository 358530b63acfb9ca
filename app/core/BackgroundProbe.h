// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Probes files one after another on a worker thread of its own, in the order
// they were queued, so that adding many files never blocks the windows.
//
// Threads. Queue and the destructor belong to the owner's thread.
// The delivery callback runs on the worker, once per file, in queue order;
// the destructor stops the worker and waits for it, so no delivery follows.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quib {

struct TProbedFile {
  std::string File;
  bool Opened = false;        // the file opened and its streams were read
  std::int64_t DurationUs = -1;
};

class TBackgroundProbe {
public:
  using TDelivery = std::function<void(const TProbedFile& file)>;

  explicit TBackgroundProbe(TDelivery delivery);
  ~TBackgroundProbe();
  TBackgroundProbe(const TBackgroundProbe&) = delete;
  TBackgroundProbe& operator=(const TBackgroundProbe&) = delete;

  void Queue(const std::vector<std::string>& files);

private:
  void Run();
  static TProbedFile Probe(const std::string& file);

  const TDelivery Delivery;
  std::mutex Lock;
  std::condition_variable Wake;
  // -- The following fields are guarded by Lock.
  std::deque<std::string> Files;
  bool Stopping = false;
  // --
  std::thread Worker;  // last: starts once the fields above exist
};

}  // namespace quib
