// A set of IDs a check collects over a whole game (switches turned on, common events called, maps
// that can be arrived on): the IDs a game uses, small and from 0, are marked in a table, asked for
// at once on every line; any other, which only an odd file holds, is kept aside.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace vesk::sim {

class IdSet {
 public:
  void add(int32_t id) {
    if (!tabled(id)) {
      others_.insert(id);
      return;
    }
    if (static_cast<size_t>(id) >= table_.size()) table_.resize(static_cast<size_t>(id) + 1);
    table_[static_cast<size_t>(id)] = true;
  }
  bool has(int32_t id) const {
    if (!tabled(id)) return others_.count(id) != 0;
    return static_cast<size_t>(id) < table_.size() && table_[static_cast<size_t>(id)];
  }

 private:
  static constexpr int32_t kTabled = 1 << 20;  // a table of at most 128 KiB
  static bool tabled(int32_t id) { return id >= 0 && id < kTabled; }
  std::vector<bool> table_;
  std::set<int32_t> others_;
};

}  // namespace vesk::sim
