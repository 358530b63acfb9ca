// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How many codec threads each file of a quib-convert run gets.

#include <optional>

namespace quib {

// The number asked for; otherwise, with several files at once, an equal share
// of the cores (at least one); otherwise unset: the settings' choice.
std::optional<int> ThreadsPerJob(std::optional<int> threads, int jobs, unsigned cores);

}  // namespace quib
