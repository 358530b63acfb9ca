// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// An output record's own settings, applied to a task before its output is
// created: the fields in the order of the record, then its tags.

#include "engine/component/TaskOptions.h"

namespace quib {

class TFFmpeg;

// Raises on an invalid value, as the option of the same meaning does.
void ApplyOutputRecord(TFFmpeg& task, const TOutputOptions& options);

}  // namespace quib
