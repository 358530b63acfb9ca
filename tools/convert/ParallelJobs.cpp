// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/convert/ParallelJobs.h"

#include <algorithm>

namespace quib {

// An explicit value, 0 included, always wins. Otherwise 8 cores and 3 jobs give 2 threads each,
// and 2 cores with 4 jobs give 1.
std::optional<int> ThreadsPerJob(std::optional<int> threads, int jobs, unsigned cores) {
  if (threads) return threads;
  if (jobs <= 1) return std::nullopt;
  return std::max(static_cast<int>(cores) / jobs, 1);
}

}  // namespace quib
