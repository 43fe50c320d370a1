// Switch and variable operations as the engine executes them.
#include "catalogue/catalogue.h"
#include "hostsim/engine_commands.h"

#include <algorithm>

#include "trace/command_codes.h"

namespace vesk {

namespace {
int32_t at(const int32_t* p, size_t n, size_t i) { return i < n ? p[i] : 0; }

// The IDs a target names, in the order the engine writes them: one, a range from low to high
// (clipped to IDs of 1 and more; high to low names none), or the one a variable holds.
template <typename Each>
void forEachTarget(const StandInGame& game, const int32_t* p, size_t n, Each each) {
  switch (at(p, n, 0)) {
    case 0: each(at(p, n, 1)); break;
    case 1: {
      const int32_t low = std::max(at(p, n, 1), 1), high = at(p, n, 2);
      for (int64_t id = low; id <= high; ++id) each(static_cast<int32_t>(id));
      break;
    }
    case 2: each(game.variables.peek(at(p, n, 1))); break;
    default: break;
  }
}

int32_t held(int64_t exact) { return static_cast<int32_t>(std::clamp<int64_t>(exact, -kEngineValueLimit, kEngineValueLimit)); }
}  // namespace

std::optional<int32_t> engineOperation(int32_t code, int32_t before, int32_t operand) {
  const int64_t a = before, b = operand;
  switch (code) {
    case 0: return held(b);
    case 1: return held(a + b);
    case 2: return held(a - b);
    case 3: return held(a * b);
    case 4: return b == 0 ? before : held(a / b);
    case 5: return b == 0 ? 0 : held(a % b);
    default: return std::nullopt;
  }
}

void EngineCommands::execute(int32_t code, const std::vector<int32_t>& parameters) {
  execute(code, parameters.data(), parameters.size());
}

void EngineCommands::execute(int32_t code, const int32_t* parameters, size_t count, int32_t thisEvent) {
  if (code == catalogue::kSwitchOperation) switchOperation(parameters, count);
  if (code == catalogue::kVariableOperation) variableOperation(parameters, count, thisEvent);
  if (code == catalogue::kChangeMoney || code == catalogue::kChangeItems || code == catalogue::kChangePartyMembers ||
      code == catalogue::kSetEventLocation) {
    partyOperation(code, parameters, count, thisEvent);
  }
}

void EngineCommands::partyOperation(int32_t code, const int32_t* p, size_t n, int32_t thisEvent) {
  PartyState& party = game_.party;
  // p0 0 adds, 1 takes away; an amount is a constant or a variable's value (c/v).
  auto amount = [&](size_t kind, size_t value) {
    return at(p, n, kind) == 0 ? at(p, n, value) : game_.variables.peek(at(p, n, value));
  };
  const bool add = at(p, n, 0) == 0;
  switch (code) {
    case catalogue::kChangeMoney: {  // money: 0 to 999,999 in the engine
      const int64_t money = int64_t{party.money} + (add ? 1 : -1) * int64_t{amount(1, 2)};
      party.money = static_cast<int32_t>(std::clamp<int64_t>(money, 0, 999'999));
      break;
    }
    case catalogue::kChangeItems: {  // items: p1 0 Item[p2], 1 the item Variable[p2] names; p3 c/v p4 the count
      const int32_t item = at(p, n, 1) == 0 ? at(p, n, 2) : game_.variables.peek(at(p, n, 2));
      if (item < 1) break;
      const int64_t count = int64_t{party.held(item)} + (add ? 1 : -1) * int64_t{amount(3, 4)};
      const int32_t held = static_cast<int32_t>(std::clamp<int64_t>(count, 0, 99));
      if (held == 0) {
        party.items.erase(item);
      } else if (party.items.size() < 100'000 || party.items.count(item)) {
        party.items[item] = held;
      }
      ++party.writes;
      break;
    }
    case catalogue::kChangePartyMembers: {  // members: p1 c/v p2 the hero
      if (!party.membersKnown) break;  // whom a new game starts with is not known: nothing to change
      const int32_t hero = amount(1, 2);
      const bool in = party.inParty(hero);
      if (add && !in && hero > 0 && party.members.size() < 4) party.members.push_back(hero);
      if (!add && in) party.members.erase(std::find(party.members.begin(), party.members.end(), hero));
      ++party.writes;
      break;
    }
    case catalogue::kSetEventLocation: {  // an event's place: p0 the event, p1 0 constants, 1 from Variable[p2], [p3]
      const int32_t event = at(p, n, 0) == 10005 ? thisEvent : at(p, n, 0);
      auto found = party.events.find(event);
      if (found == party.events.end()) break;
      found->second = at(p, n, 1) == 0 ? std::make_pair(at(p, n, 2), at(p, n, 3))
                                       : std::make_pair(game_.variables.peek(at(p, n, 2)), game_.variables.peek(at(p, n, 3)));
      break;
    }
    default: break;
  }
}

int32_t EngineCommands::known(int32_t kind, int32_t p5, int32_t p6, int32_t thisEvent) const {
  const PartyState& party = game_.party;
  switch (kind) {
    case 4: return p6 == 0 ? party.held(p5) : 0;  // held; what is equipped is not known
    case 6: {  // a character's map, X, Y
      if (p6 < 0 || p6 > 2) return 0;
      if (p5 == 10001) return p6 == 0 ? party.map : p6 == 1 ? party.x : party.y;
      const int32_t event = p5 == 10005 ? thisEvent : p5;
      auto found = party.events.find(event);
      if (found == party.events.end()) return 0;  // a vehicle, or no such event
      return p6 == 0 ? party.map : p6 == 1 ? found->second.first : found->second.second;
    }
    case 7:
      if (p5 == 0) return party.money;
      if (p5 == 2) return static_cast<int32_t>(party.members.size());
      return 0;
    default: return 0;
  }
}

void EngineCommands::switchOperation(const int32_t* p, size_t n) {
  const int32_t operation = at(p, n, 3);
  if (operation < 0) return;
  forEachTarget(game_, p, n, [&](int32_t id) {
    if (id < 1) return;
    const bool on = operation == 0 ? true : operation == 1 ? false : game_.switches.peek(id) == 0;
    game_.switches.write(id, on ? 1 : 0);
  });
}

int32_t EngineCommands::randomBetween(int32_t a, int32_t b) {
  const int64_t low = std::min(a, b), span = static_cast<int64_t>(std::max(a, b)) - low + 1;
  return static_cast<int32_t>(low + static_cast<int64_t>(random_() % static_cast<uint64_t>(span)));
}

void EngineCommands::variableOperation(const int32_t* p, size_t n, int32_t thisEvent) {
  const int32_t operation = at(p, n, 3), kind = at(p, n, 4), p5 = at(p, n, 5), p6 = at(p, n, 6);
  if (kind > 8) return;  // extension kinds: the line is ignored
  forEachTarget(game_, p, n, [&](int32_t id) {
    if (id < 1) return;
    int32_t operand = 0;  // heroes' stats, facings, timers, enemies: not modelled
    switch (kind) {
      case 0: operand = p5; break;
      case 1: operand = game_.variables.peek(p5); break;
      case 2: operand = game_.variables.peek(game_.variables.peek(p5)); break;
      case 3: operand = randomBetween(p5, p6); break;
      default: operand = known(kind, p5, p6, thisEvent); break;
    }
    if (auto result = engineOperation(operation, game_.variables.peek(id), operand)) game_.variables.write(id, *result);
  });
}

}  // namespace vesk
