// The watch scans: compare each watched item with the game and report what changed.
#include "watch/watch_report.h"

#include <optional>

#include "shell/report.h"

namespace vesk {

void addSwitchWatch(SwitchWatchlist& list, HostGame& game, int32_t id) { list.watch(id, game.switchState(id)); }

void addVariableWatch(VariableWatchlist& list, HostGame& game, int32_t id) {
  list.watch(id, game.variableValue(id));
}

namespace {

void writeHeader(Report& report, ScriptPosition at) {
  constexpr char nl = Report::kLineEnd;
  if (isMapEvent(at.eventId)) {
    report << "EventID: " << at.eventId << nl << "EventPage: " << at.pageId << nl;
  } else {
    report << "Common EventID: " << commonEventNumber(at.eventId) << nl;
  }
  report << "EventLine: " << at.lineId << nl << nl;
}

// One changed item: its line (after the header, when it is the first) and its new last seen
// value. Kept out of line so that the scan itself, which almost never gets here, stays small.
template <typename Value>
[[gnu::noinline, gnu::cold]] void noteChange(std::optional<Report>& report, typename Watchlist<Value>::Entry& entry,
                                             Value now, const char* itemLabel, ScriptPosition at) {
  if (!report) writeHeader(report.emplace(), at);
  *report << itemLabel << entry.id << "] changed from " << entry.lastSeen << " to " << now << Report::kLineEnd;
  entry.lastSeen = now;
}

// The header is the same whether or not anything changed, so it is composed only once the
// first change is found: the common case, nothing changed, allocates nothing. The IDs ascend:
// those below 1 come first and those past the list's end last, and both are read through the
// game; the IDs between are plain array reads where the game keeps the list in place. The reads
// past the end, which may grow and so move the list, come after every read in place.
template <typename Value, typename Element, typename ReadOne>
void reportChanges(Watchlist<Value>& list, ValuesInPlace<Element> values, ReadOne readOne, const char* itemLabel,
                   const char* caption, ScriptPosition at) {
  std::optional<Report> report;
  auto compare = [&](typename Watchlist<Value>::Entry& entry, Value now) {
    if (now != entry.lastSeen) noteChange(report, entry, now, itemLabel, at);
  };
  auto entry = list.entries().begin();
  const auto end = list.entries().end();
  for (; entry != end && entry->id < 1; ++entry) compare(*entry, readOne(entry->id));
  for (; entry != end && entry->id <= values.count; ++entry) compare(*entry, static_cast<Value>(values[entry->id]));
  for (; entry != end; ++entry) compare(*entry, readOne(entry->id));
  if (report) showBox(caption, report->text(), BoxIcon::kInformation);
}

}  // namespace

void reportSwitchWatchChanges(SwitchWatchlist& list, HostGame& game, ScriptPosition at) {
  if (list.empty()) return;
  reportChanges(list, game.switchesInPlace(), [&game](int32_t id) { return game.switchState(id); }, "Switch[",
                "Switch Watchlist Update", at);
}

void reportVariableWatchChanges(VariableWatchlist& list, HostGame& game, ScriptPosition at) {
  if (list.empty()) return;
  reportChanges(list, game.variablesInPlace(), [&game](int32_t id) { return game.variableValue(id); }, "Variable[",
                "Variable Watchlist Update", at);
}

}  // namespace vesk
