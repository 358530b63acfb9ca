// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The conversion component's tasks: one transcoder each, in the order added;
// a task's index is its position.
//
// The list owns its tasks; its own lock guards it, held only inside its
// operations, so any thread may ask it. A task it names stays alive while it
// is in the list; an operation that walks the tasks while a handler may
// clear the list (stopping, pausing) works on a snapshot, which keeps every
// task alive until the walk ends.

#include <memory>
#include <mutex>
#include <vector>

#include "engine/component/TaskFFmpeg.h"

namespace quib {

class TFFmpegList {
public:
  using TTasks = std::vector<std::shared_ptr<TFFmpeg>>;

  int Count() const;
  // Raises EListError "List index out of bounds (%d)" outside the list.
  TFFmpeg& At(int index) const;
  // -1 when the transcoder is not in the list.
  int IndexOf(const TCustomFFmpeg* task) const;
  int Add(std::shared_ptr<TFFmpeg> task);
  // Frees the task (once no snapshot holds it); the following tasks move down.
  void Delete(int index);
  // Empties the list, handing its tasks to the caller.
  TTasks TakeAll();
  TTasks Snapshot() const;

private:
  mutable std::mutex Lock;
  TTasks Items;  // guarded by Lock
};

}  // namespace quib
