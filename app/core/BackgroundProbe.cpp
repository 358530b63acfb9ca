// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/core/BackgroundProbe.h"

#include "engine/probe/AVProbe.h"
#include "engine/runtime/LocalFiles.h"

namespace quib {

// Worker is declared last, so the thread starts only once Delivery, Lock, Wake and Files exist.
TBackgroundProbe::TBackgroundProbe(TDelivery delivery)
    : Delivery(std::move(delivery)), Worker([this] { Run(); }) {}

TBackgroundProbe::~TBackgroundProbe() {
  {
    std::lock_guard guard(Lock);
    // Stopping is set under Lock, so the worker cannot miss it between testing its wait predicate
    // and going to sleep.
    Stopping = true;
  }
  Wake.notify_all();
  // join waits for a probe or delivery already in progress. Files still queued are dropped and
  // never delivered.
  Worker.join();
}

void TBackgroundProbe::Queue(const std::vector<std::string>& files) {
  // An empty list returns without locking or waking the worker.
  if (files.empty()) return;
  {
    std::lock_guard guard(Lock);
    Files.insert(Files.end(), files.begin(), files.end());
  }
  Wake.notify_all();
}

void TBackgroundProbe::Run() {
  for (;;) {
    std::string file;
    {
      std::unique_lock guard(Lock);
      Wake.wait(guard, [this] { return Stopping || !Files.empty(); });
      // Stopping is tested before the queue, so a stop request wins over files still waiting.
      if (Stopping) return;
      file = std::move(Files.front());
      Files.pop_front();
    }
    // The probe and the delivery run outside the lock, so Queue can add files while one is being
    // probed.
    Delivery(Probe(file));
  }
}

TProbedFile TBackgroundProbe::Probe(const std::string& file) {
  // Starts as not opened with DurationUs -1. The duration is filled in only when the file opens
  // and its stream info reads.
  TProbedFile probed{file};
  // A named pipe or device would block the prober, and the run would open it again.
  if (!SpecialFileKind(file).empty()) return probed;
  TAVProbe probe;
  TFileStreamInfo info;
  probed.Opened = probe.LoadFile(file);
  if (probed.Opened && probe.GetFileStreamInfo(info)) probed.DurationUs = info.Duration;
  return probed;
}

}  // namespace quib
