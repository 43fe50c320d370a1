// Headers and the walk over lists, in file order.
#include "readable/listing.h"

namespace vesk::readable {

namespace {

// Composes the headers of script lists and walks a database, a map or a map tree, handing what it
// finds to a ListingSink. Each walk over scripts first sets the map on the shared names, or clears
// it, then sends a list's header before its lines. The lines go through composeLine, which by
// default ends in line(). A filter that matches nothing gives no output and no error, so a caller
// that wants an error checks beforehand.
constexpr const char* kPageTriggers[] = {"action key", "hero touch", "event touch", "autorun", "parallel"};
constexpr const char* kComparisons[] = {"==", ">=", "<=", ">", "<", "!="};

void appendQuotedName(std::string& out, std::string_view name) {
  if (name.empty()) return;
  out += " '";
  out += name;
  out += '\'';
}

std::string numbered(int64_t n) { return std::to_string(n); }

// One scratch string serves the whole list, so its storage is reused from line to line.
void listLines(const ListPlace& place, const gamefiles::CommandList& list, FileNames& names, ListingSink& sink) {
  std::string scratch;
  for (size_t i = 0; i < list.size(); ++i) sink.composeLine(place, list, i, names, scratch);
}

}  // namespace

void ListingSink::composeLine(const ListPlace& place, const gamefiles::CommandList& list, size_t line, GameNames& names,
                              std::string& scratch) {
  // The scratch still holds the line before. The text passed on is a view of it, so a sink that
  // keeps the text past the call must copy it.
  scratch.clear();
  appendCommandText(scratch, list, line, names);
  this->line(place, list, line, scratch);
}

std::string commonEventHeader(const gamefiles::CommonEvent& common, FileNames& names) {
  std::string out = "common event " + numbered(common.id);
  appendQuotedName(out, names.commonEventName(common.id));
  out += ": ";
  switch (common.trigger) {
    case 3: out += "autorun"; break;
    case 4: out += "parallel"; break;
    case 5: out += "called only"; break;
    default: out += "(trigger " + numbered(common.trigger) + ")"; break;
  }
  // The switch is shown whatever the trigger, so a "called only" event with the flag set names it
  // too.
  if (common.switchCondition) {
    out += " while ";
    appendSwitch(out, common.conditionSwitch, names);
    out += " is ON";
  }
  return out;
}

std::string pageHeader(int32_t mapId, const gamefiles::MapEvent& event, const gamefiles::EventPage& page,
                       bool laterEdition, FileNames& names) {
  std::string out;
  if (mapId > 0) {
    out = "map " + numbered(mapId);
    appendQuotedName(out, names.mapName(mapId));
    out += ", ";
  }
  out += "event " + numbered(event.id);
  appendQuotedName(out, names.text(event.name));
  out += " at (" + numbered(event.x) + "," + numbered(event.y) + "), page " + numbered(page.id) + ": ";
  // The table has five entries, and the value comes from the file: 4 gives "parallel", while 7
  // would index past the end and is written "(trigger 7)".
  if (page.trigger >= 0 && page.trigger <= 4) {
    out += kPageTriggers[page.trigger];
  } else {
    out += "(trigger " + numbered(page.trigger) + ")";
  }
  const gamefiles::PageConditions& c = page.conditions;
  using Flag = gamefiles::PageConditions;
  bool first = true;
  // Puts the right separator before a condition: two switches read "; needs A ON, B ON", and with
  // no flag set the header ends at the trigger. Each condition below must call it once, before its
  // own text.
  auto next = [&] {
    out += first ? "; needs " : ", ";
    first = false;
  };
  if (c.flags & Flag::kSwitchA) {
    next();
    appendSwitch(out, c.switchA, names);
    out += " ON";
  }
  if (c.flags & Flag::kSwitchB) {
    next();
    appendSwitch(out, c.switchB, names);
    out += " ON";
  }
  if (c.flags & Flag::kVariable) {
    next();
    appendVariable(out, c.variable, names);
    const int32_t how = laterEdition ? c.comparison : 1;  // the earlier edition always compares >=
    out += ' ';
    // Only 0 to 5 index the table: 1 gives ">=", and 9 gives "(comparison 9)".
    out += how >= 0 && how <= 5 ? kComparisons[how] : "(comparison " + numbered(how) + ")";
    out += ' ' + numbered(c.value);
  }
  if (c.flags & Flag::kItem) {
    next();
    appendItem(out, c.item, names);
    out += " held or equipped";
  }
  if (c.flags & Flag::kHero) {
    next();
    appendHero(out, c.hero, names);
    out += " in the party";
  }
  if (c.flags & Flag::kTimer) {
    next();
    out += "timer 1 <= " + numbered(c.timerSeconds) + " s";
  }
  if (c.flags & Flag::kTimer2) {
    next();
    out += "timer 2 <= " + numbered(c.timer2Seconds) + " s";
  }
  return out;
}

void listCommonEvents(const gamefiles::Database& db, std::optional<int32_t> only, FileNames& names, ListingSink& sink) {
  // The names may still be set to a map from an earlier listing, which has no part in the
  // database's scripts.
  names.setMap(nullptr);
  for (const gamefiles::CommonEvent& common : db.commonEvents) {
    if (only && common.id != *only) continue;
    ListPlace place;
    place.common = true;
    place.commonEvent = common.id;
    sink.list(place, commonEventHeader(common, names));
    // The header is already out when the commands are decoded. If that throws, the sink keeps this
    // header and all earlier lists, and the later events are not listed.
    listLines(place, db.commands(common), names, sink);
  }
}

void listTroops(const gamefiles::Database& db, std::optional<int32_t> troop, std::optional<int32_t> page,
                FileNames& names, ListingSink& sink) {
  names.setMap(nullptr);
  for (const gamefiles::Troop& t : db.troops) {
    if (troop && t.id != *troop) continue;
    for (const gamefiles::BattlePage& p : t.pages) {
      // The two filters are independent: a page without a troop would list that page of every
      // troop that has it.
      if (page && p.id != *page) continue;
      ListPlace place;
      place.battle = true;
      place.troop = t.id;
      place.page = p.id;
      std::string header = "troop " + std::to_string(t.id);
      const std::string_view name = names.recordName(gamefiles::RecordKind::kTroop, t.id);
      if (!name.empty()) header += " '" + std::string(name) + "'";
      header += ", page " + std::to_string(p.id);
      sink.list(place, header);
      listLines(place, db.commands(p), names, sink);
    }
  }
}

void listMap(int32_t mapId, const gamefiles::MapUnit& map, std::optional<int32_t> event, std::optional<int32_t> page,
             bool laterEdition, FileNames& names, ListingSink& sink) {
  // The names stay set to this map after the return, so the caller must set another or clear them
  // once the map is gone.
  names.setMap(&map);
  gamefiles::CommandList lines;  // one list's storage for every page: a game has thousands
  for (const gamefiles::MapEvent& e : map.events) {
    if (event && e.id != *event) continue;
    for (const gamefiles::EventPage& p : e.pages) {
      if (page && p.id != *page) continue;
      ListPlace place;
      place.map = mapId;
      place.event = e.id;
      place.page = p.id;
      sink.list(place, pageHeader(mapId, e, p, laterEdition, names));
      // This refills the one list, so a sink must not hold on to the list it was given for an
      // earlier page.
      map.commandsInto(p, lines);
      listLines(place, lines, names, sink);
    }
  }
}

void listDatabaseNames(const gamefiles::Database& db, FileNames& names, ListingSink& sink) {
  // The tables are held by reference, so no names are copied. Their order here is the order of the
  // output.
  const struct {
    const char* kind;
    const gamefiles::NameTable& list;
  } lists[] = {{"switch", db.switches}, {"variable", db.variables}, {"hero", db.heroes}, {"item", db.items}};
  for (const auto& l : lists) {
    for (const auto& [id, name] : l.list) sink.entry(l.kind, id, names.text(name), 0);
  }
}

void listMapTree(const gamefiles::MapTree& tree, FileNames& names, ListingSink& sink) {
  for (const gamefiles::MapTreeEntry& entry : tree.entries) {
    // Any kind other than 1 and 2 is written as "project".
    sink.entry(entry.kind == 1 ? "map" : entry.kind == 2 ? "area" : "project", entry.id, names.text(entry.name),
               entry.parent);
  }
}

}  // namespace vesk::readable
