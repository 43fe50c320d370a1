// Names by ID as a game file stores them, kept in one block of text and one list: a large game's
// database names thousands of switches and variables, and a node and a string for each were a
// third of lint's heap and a hundred page faults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::gamefiles {

class NameTable {
 public:
  struct Entry {
    int32_t id;
    std::string_view name;  // valid while the table is neither changed nor moved
  };

  // Names `id`; the last name set for an ID is its name. IDs set in rising order (as every file
  // keeps its records) keep the table in order; after others, sortById() puts it in order, and
  // until then a look-up searches the whole table.
  void set(int32_t id, std::string_view name);
  void sortById();
  // Room for `count` names, as a file declares them.
  void reserve(size_t count) { slots_.reserve(count); }

  // The name of `id`, or nothing when the table has none.
  std::optional<std::string_view> find(int32_t id) const;
  // The same; throws std::out_of_range when there is none.
  std::string_view at(int32_t id) const;
  size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }

  // In order of ID, each ID once, when in order (a database's tables always are); else in the
  // order set.
  class Iterator {
   public:
    Iterator(const NameTable& table, size_t at) : table_(&table), at_(at) {}
    Entry operator*() const { return table_->entry(at_); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    const NameTable* table_;
    size_t at_;
  };
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, slots_.size()); }

 private:
  struct Slot {
    int32_t id;
    uint32_t at, length;  // in text_
  };
  Entry entry(size_t i) const { return Entry{slots_[i].id, std::string_view(text_).substr(slots_[i].at, slots_[i].length)}; }

  std::string text_;  // every name one after another
  std::vector<Slot> slots_;
  bool sorted_ = true;  // by rising ID, each ID once
};

}  // namespace vesk::gamefiles
