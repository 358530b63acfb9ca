#include "engine/component/FFmpegList.h"

#include <algorithm>

#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) throw EListError(Format("List index out of bounds (%d)", index));
}

}  // namespace

TFFmpeg& TFFmpegList::At(int index) const {
  CheckIndex(index, Count());
  return *Items[index];
}

int TFFmpegList::IndexOf(const TCustomFFmpeg* task) const {
  const auto it = std::find_if(Items.begin(), Items.end(), [task](const auto& item) { return item.get() == task; });
  return it == Items.end() ? -1 : static_cast<int>(it - Items.begin());
}

int TFFmpegList::Add(std::shared_ptr<TFFmpeg> task) {
  Items.push_back(std::move(task));
  return Count() - 1;
}

void TFFmpegList::Delete(int index) {
  CheckIndex(index, Count());
  Items.erase(Items.begin() + index);
}

}  // namespace quib
