// Names by ID in one block.
#include "gamefiles/name_table.h"

#include <algorithm>
#include <stdexcept>

namespace vesk::gamefiles {

void NameTable::set(int32_t id, std::string_view name) {
  if (!slots_.empty() && slots_.back().id >= id) sorted_ = false;
  slots_.push_back(Slot{id, static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(name.size())});
  text_.append(name);
}

void NameTable::sortById() {
  if (sorted_) return;
  // Stable, so that of one ID's names the last set stays last, and is the one kept.
  std::stable_sort(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.id < b.id; });
  size_t kept = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (i + 1 < slots_.size() && slots_[i + 1].id == slots_[i].id) continue;
    slots_[kept++] = slots_[i];
  }
  slots_.resize(kept);
  sorted_ = true;
}

std::optional<std::string_view> NameTable::find(int32_t id) const {
  if (sorted_) {
    const auto found =
        std::lower_bound(slots_.begin(), slots_.end(), id, [](const Slot& slot, int32_t wanted) { return slot.id < wanted; });
    if (found == slots_.end() || found->id != id) return std::nullopt;
    return entry(static_cast<size_t>(found - slots_.begin())).name;
  }
  for (size_t i = slots_.size(); i-- > 0;) {  // the last name set for it
    if (slots_[i].id == id) return entry(i).name;
  }
  return std::nullopt;
}

std::string_view NameTable::at(int32_t id) const {
  const std::optional<std::string_view> name = find(id);
  if (!name) throw std::out_of_range("no name for ID " + std::to_string(id));
  return *name;
}

}  // namespace vesk::gamefiles
