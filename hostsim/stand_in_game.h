// A game model that stands in for the engine's memory: switch and variable lists that grow as
// the engine's do, map event names, item names and hero names.
#pragma once

#include <cstdint>
#include <string>
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/host_game.h"

namespace vesk {

// One list of switches or variables. Its length is kept apart from the values stored, so that
// growing to the largest ID is instant and allocates nothing: values that were never written
// read as 0 without being stored.
template <typename Value>
class GameList {
 public:
  // The plugin's read: an ID below 1 gives 0 and changes nothing; an ID past the end grows the
  // list to exactly `id` entries first, up to kMaxGrowableId; beyond that it gives 0 and
  // changes nothing, as the plugin's view of the real engine does.
  Value read(int32_t id) {
    if (id < 1 || (id > length_ && id > kMaxGrowableId)) return Value{};
    if (id > length_) length_ = id;
    return stored(id);
  }

  // The engine's write: an ID below 1 or above kMaxGrowableId is ignored (no game can hold
  // it); past the end the list grows to `id` entries. May throw std::bad_alloc, leaving the list
  // as it was.
  void write(int32_t id, Value value);

  // A read that changes nothing: 0 for an ID below 1 or past the end.
  Value peek(int32_t id) const { return id < 1 || id > length_ ? Value{} : stored(id); }

  int32_t length() const { return length_; }

  // Every write counts, whether it changed the value or not (the engine refreshes pages on
  // writes, not on changes); with `watched` set, only writes to the IDs it marks (index = ID).
  // With a log set, each written ID goes into it too.
  uint64_t writes() const { return writes_; }
  void setWatched(const std::vector<uint8_t>* watched) { watched_ = watched; }
  void setWriteLog(std::unordered_set<int32_t>* log) { log_ = log; }

  // The values as bytes, for comparing whole game states.
  void appendState(std::string& out) const {
    out.append(reinterpret_cast<const char*>(&length_), sizeof length_);
    out.append(reinterpret_cast<const char*>(dense_.data()), dense_.size() * sizeof(Value));
    if (sparse_.empty()) return;
    std::vector<std::pair<int32_t, Value>> sorted(sparse_.begin(), sparse_.end());
    std::sort(sorted.begin(), sorted.end());
    out.append(reinterpret_cast<const char*>(sorted.data()), sorted.size() * sizeof sorted[0]);
  }

 private:
  static constexpr int32_t kDenseLimit = 1 << 16;  // IDs up to here live in a vector

  Value stored(int32_t id) const {
    if (id <= static_cast<int32_t>(dense_.size())) return dense_[static_cast<size_t>(id - 1)];
    if (sparse_.empty()) return Value{};
    auto found = sparse_.find(id);
    return found == sparse_.end() ? Value{} : found->second;
  }

  int32_t length_ = 0;
  uint64_t writes_ = 0;
  const std::vector<uint8_t>* watched_ = nullptr;
  std::unordered_set<int32_t>* log_ = nullptr;
  std::vector<Value> dense_;
  std::unordered_map<int32_t, Value> sparse_;
};

// What the engine knows of the party and the map besides switches and variables, as far as the
// game's files and the lines played give it.
struct PartyState {
  int32_t map = 0, x = 0, y = 0;  // where the party stands
  int32_t money = 0;
  // A new game's members come from a part of the database vesk-sim does not read: unknown until a
  // save gives them.
  bool membersKnown = false;
  std::vector<int32_t> members;      // hero IDs, in order
  std::map<int32_t, int32_t> items;  // the count held, by item ID
  // Where the current map's events stand: their map file's places, the save's, and where lines
  // moved them.
  std::map<int32_t, std::pair<int32_t, int32_t>> events;
  // Heroes' names: a new game's are the database's; a save holds its own, which vesk-sim does not
  // read, so there only the names lines gave in this play are known.
  bool namesKnown = true;
  std::set<int32_t> named;
  bool nameKnown(int32_t hero) const { return namesKnown || named.count(hero) != 0; }
  uint64_t writes = 0;  // changes to the items or members, which page conditions read

  int32_t held(int32_t item) const {
    auto found = items.find(item);
    return found == items.end() ? 0 : found->second;
  }
  bool inParty(int32_t hero) const { return std::find(members.begin(), members.end(), hero) != members.end(); }
};

class StandInGame final : public HostGame {
 public:
  bool switchState(int32_t id) override { return switches.read(id) != 0; }
  int32_t variableValue(int32_t id) override { return variables.read(id); }
  std::string_view mapEventName(int32_t id) override { return nameOf(mapEvents, id); }
  std::string_view itemName(int32_t id) override { return nameOf(items, id); }
  std::string_view heroName(int32_t id) override { return nameOf(heroes, id); }

  GameList<uint8_t> switches;
  GameList<int32_t> variables;
  std::unordered_map<int32_t, std::string> mapEvents;
  std::unordered_map<int32_t, std::string> items;
  std::unordered_map<int32_t, std::string> heroes;
  PartyState party;

  // A name as the game holds it, without a read through the plugin's interface.
  std::string_view heroNameOf(int32_t id) const { return nameOf(heroes, id); }
  // A name a line of the play gave: known from then on, from a save too.
  void rename(int32_t hero, std::string name) {
    heroes[hero] = std::move(name);
    party.named.insert(hero);
  }

 private:
  static std::string_view nameOf(const std::unordered_map<int32_t, std::string>& names, int32_t id) {
    auto found = names.find(id);
    return found == names.end() ? std::string_view() : std::string_view(found->second);
  }
};

template <typename Value>
void GameList<Value>::write(int32_t id, Value value) {
  if (id < 1 || id > kMaxGrowableId) return;
  if (watched_ == nullptr || (static_cast<size_t>(id) < watched_->size() && (*watched_)[static_cast<size_t>(id)] != 0)) {
    ++writes_;
  }
  if (log_ != nullptr) log_->insert(id);
  if (id <= kDenseLimit) {
    if (id > static_cast<int32_t>(dense_.size())) {
      if (value == Value{}) {  // a zero past the stored values needs no storage
        if (id > length_) length_ = id;
        return;
      }
      dense_.resize(static_cast<size_t>(id));
    }
    dense_[static_cast<size_t>(id - 1)] = value;
  } else {
    sparse_[id] = value;
  }
  if (id > length_) length_ = id;
}

}  // namespace vesk
