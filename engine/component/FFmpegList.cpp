// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/component/FFmpegList.h"

#include <algorithm>

#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Shared check for At and Delete. The message carries the bad index; for example, At(3) on three
// items throws with "(3)".
void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) throw EListError(Format("List index out of bounds (%d)", index));
}

}  // namespace

int TFFmpegList::Count() const {
  std::lock_guard guard(Lock);
  return static_cast<int>(Items.size());
}

TFFmpeg& TFFmpegList::At(int index) const {
  std::lock_guard guard(Lock);
  CheckIndex(index, static_cast<int>(Items.size()));
  // The reference outlives the lock, so it is valid only while the task stays in the list.
  return *Items[index];
}

int TFFmpegList::IndexOf(const TCustomFFmpeg* task) const {
  std::lock_guard guard(Lock);
  const auto it = std::find_if(Items.begin(), Items.end(), [task](const auto& item) { return item.get() == task; });
  // Tasks are matched by address; a null or unknown pointer gives -1.
  return it == Items.end() ? -1 : static_cast<int>(it - Items.begin());
}

int TFFmpegList::Add(std::shared_ptr<TFFmpeg> task) {
  std::lock_guard guard(Lock);
  Items.push_back(std::move(task));
  // The new index is the old size, so the first task added gets 0.
  return static_cast<int>(Items.size()) - 1;
}

void TFFmpegList::Delete(int index) {
  std::shared_ptr<TFFmpeg> deleted;  // freed outside the lock: its threads may ask the list
  // deleted is declared before guard, so it is destroyed after guard unlocks; the task's threads
  // can then query the list without deadlocking.
  std::lock_guard guard(Lock);
  CheckIndex(index, static_cast<int>(Items.size()));
  deleted = std::move(Items[index]);
  Items.erase(Items.begin() + index);
}

TFFmpegList::TTasks TFFmpegList::TakeAll() {
  std::lock_guard guard(Lock);
  // The list is left empty, and the caller now holds the only references the list had.
  return std::exchange(Items, {});
}

TFFmpegList::TTasks TFFmpegList::Snapshot() const {
  std::lock_guard guard(Lock);
  // Copies the shared pointers, which keeps each task alive for as long as the copy exists.
  return Items;
}

}  // namespace quib
