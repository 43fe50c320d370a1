// The walk over a game's scripts, one map at a time, and what becomes of its findings.
#include "checks/game_lint.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "checks/families.h"
#include "gamefiles/database.h"
#include "gamefiles/game_file.h"
#include "gamefiles/game_folder.h"
#include "gamefiles/map_queue.h"
#include "gamefiles/map_tree.h"
#include "gamefiles/map_unit.h"
#include "gamefiles/opened_game.h"

namespace vesk::sim {

namespace {

using gamefiles::CommandList;

// The place a baseline knows a finding by: its list, not its line number.
std::string placeKey(const GamePlace& p) {
  if (p.common) return "common " + std::to_string(p.commonEvent);
  if (p.battle) return "troop " + std::to_string(p.troop) + " page " + std::to_string(p.page);
  if (p.event == 0) return "map " + std::to_string(p.map);
  return "map " + std::to_string(p.map) + " event " + std::to_string(p.event) + " page " + std::to_string(p.page);
}

class Collector final : public FindingSink {
 public:
  explicit Collector(const CheckSelection& selection) : selection_(selection) {}
  bool enabled(const CheckInfo& check) const override { return selection_.enabled(check); }
  void add(Finding finding) override {
    if (enabled(*finding.check)) findings_.push_back(std::move(finding));
  }
  void note(std::string text) override { notes_.push_back(std::move(text)); }

  std::vector<Finding> findings_;
  std::vector<std::string> notes_;

 private:
  const CheckSelection& selection_;
};

class Walk {
 public:
  Walk(const GameUnderCheck& game, Collector& sink, LintResult& result, LintReport& report)
      : families_(checkFamilies(game, sink)), sink_(sink), result_(result), report_(report) {
    static constexpr catalogue::CodeSet kComments{catalogue::kComment};
    std::array<const catalogue::CodeSet*, 8> codesOf{};  // by bit
    for (size_t f = 0; f < families_.size() && f < kPickedFor; ++f) codesOf[f] = families_[f]->codes();
    codesOf[kCommentsBit] = &kComments;
    // Only as far as the highest code picked, sized once (grown, it took twice the room): a code
    // past the table is picked by none.
    size_t size = 0;
    for (const catalogue::CodeSet* codes : codesOf) {
      for (int32_t code = catalogue::CodeSet::kCodes - 1; codes != nullptr && code >= 0; --code) {
        if (codes->has(code)) {
          size = std::max(size, static_cast<size_t>(code) + 1);
          break;
        }
      }
    }
    picksOf_.assign(size, 0);
    for (size_t bit = 0; bit < codesOf.size(); ++bit) {
      for (size_t code = 0; codesOf[bit] != nullptr && code < size; ++code) {
        if (codesOf[bit]->has(static_cast<int32_t>(code))) picksOf_[code] |= static_cast<uint8_t>(1u << bit);
      }
    }
    picks_.bitsByCode = picksOf_.data();
    picks_.codes = picksOf_.size();
    for (size_t bit = 0; bit < picked_.size(); ++bit) picks_.into[bit] = &picked_[bit];
  }

  // The picks a list's decoding may fill as it goes (list(..., true)), in place of list's own pass.
  const gamefiles::LinePicks& picks() const { return picks_; }

  // Counts the list's lines (and, outside battles, its comments), picks out the lines each family
  // acts on, and hands the list to every family: one pass over the lines for all of them, where
  // each family went over every line again; or none, when the list's decoding picked them out into
  // picks() (`picked`).
  void list(const ScriptList& list, bool picked = false) {
    LintSummary& s = result_.summary;
    const gamefiles::CommandList& lines = list.lines;
    const bool battle = list.kind == ScriptList::Kind::kBattlePage;
    (battle ? s.battleCommands : s.commands) += static_cast<int64_t>(lines.size());
    if (!picked) gamefiles::pickLines(lines, picks_);
    if (!battle) {
      const std::vector<uint32_t>& comments = picked_[kCommentsBit];
      s.comments += static_cast<int64_t>(comments.size());
      for (const uint32_t i : comments) {
        const std::string_view text = lines.text(i);
        if (!text.empty() && text[0] == '@') ++s.pluginComments;
      }
    }
    for (size_t f = 0; f < families_.size(); ++f) {
      if (f >= kPickedFor || families_[f]->codes() == nullptr) {
        families_[f]->list(list, sink_);
        continue;
      }
      ScriptList mine = list;
      mine.picked = &picked_[f];
      families_[f]->list(mine, sink_);
    }
  }
  void page(const ScriptList& list) {
    for (auto& family : families_) family->page(list, sink_);
  }
  void commonEvent(const ScriptList& list) {
    for (auto& family : families_) family->commonEvent(list, sink_);
  }
  void finish() {
    for (auto& family : families_) family->finish(sink_);
  }
  void error(const gamefiles::GameFileError& e) {
    ++result_.errors;
    report_.error(e);
  }

 private:
  // The lines picked out, one bit each: those of the first families' codes, and the comments.
  static constexpr size_t kPickedFor = 7;
  static constexpr size_t kCommentsBit = 7;
  std::vector<std::unique_ptr<CheckFamily>> families_;
  std::vector<uint8_t> picksOf_;                 // by code: the bits of the picks its lines go to
  std::array<std::vector<uint32_t>, 8> picked_;  // by bit: the list's lines picked
  gamefiles::LinePicks picks_;
  Collector& sink_;
  LintResult& result_;
  LintReport& report_;
};

void walkCommonEvents(const GameUnderCheck& game, Walk& walk, LintSummary& summary) {
  const CommandList empty;
  for (const gamefiles::CommonEvent& common : game.database.commonEvents) {
    ++summary.commonEvents;
    GamePlace place;
    place.common = true;
    place.commonEvent = common.id;
    place.commonEventName = std::string(game.names.commonEventName(common.id));
    try {
      const CommandList lines = game.database.commands(common);
      ScriptList list{ScriptList::Kind::kCommon, lines, place};
      list.common = &common;
      walk.list(list);
      walk.commonEvent(list);
    } catch (const gamefiles::GameFileError& e) {
      walk.error(e);
      ScriptList list{ScriptList::Kind::kCommon, empty, place};
      list.common = &common;
      walk.commonEvent(list);
    }
  }
}

void walkMaps(const GameUnderCheck& game, gamefiles::MapQueue& maps, Walk& walk, LintSummary& summary, Collector& sink) {
  const CommandList empty;
  for (const gamefiles::MapTreeEntry& entry : game.tree.entries) {
    if (entry.kind != 1) continue;  // the project and areas have no map file
    GamePlace place;
    place.map = entry.id;
    // Turned into UTF-8 here, not through the names' cache: each map's own name is wanted once, and
    // a cache by ID would hold a room for every map.
    const gamefiles::MapTreeEntry* named = game.tree.entry(entry.id);  // the first of an ID, as a lookup finds it
    place.mapName = named == nullptr ? std::string() : game.names.text(named->name);
    if (!game.folder.hasMap(entry.id)) {
      Finding f;
      f.check = &mapFileMissingCheck();
      f.place = place;
      f.message = "the map tree lists this map, but its file " + gamefiles::mapFileName(entry.id) +
                  " is missing: its events were not checked";
      f.cause = f.message;
      f.fingerprint = "map file";
      sink.add(std::move(f));
      continue;
    }
    const gamefiles::MapQueue::Read read = maps.next();
    if (read.error != nullptr) {
      walk.error(*read.error);
      continue;
    }
    const gamefiles::MapUnit& map = *read.map;
    size_t script = 0;  // the page's, in the queue's order, which is the same
    try {
      game.names.setMap(&map);
      ++summary.maps;
      for (const gamefiles::MapEvent& event : map.events) {
        ++summary.mapEvents;
        place.event = event.id;
        place.eventName = game.names.text(event.name);
        place.x = event.x;
        place.y = event.y;
        for (const gamefiles::EventPage& page : event.pages) {
          ++summary.pages;
          place.page = page.id;
          place.jsonHead.clear();
          ScriptList list{ScriptList::Kind::kMapPage, empty, place};
          list.map = &map;
          list.event = &event;
          list.page = &page;
          const gamefiles::MapQueue::Script& decoded = maps.script(script++);
          if (decoded.error) {
            // One broken script: the page's conditions and the map's other pages are still checked.
            walk.error(*decoded.error);
          } else {
            walk.list(ScriptList{ScriptList::Kind::kMapPage, decoded.lines, place, &map, &event, &page},
                      decoded.picked);
          }
          walk.page(list);
        }
      }
      game.names.setMap(nullptr);
    } catch (const gamefiles::GameFileError& e) {
      game.names.setMap(nullptr);
      walk.error(e);
    }
  }
}

void walkTroops(const GameUnderCheck& game, Walk& walk, LintSummary& summary) {
  for (const gamefiles::Troop& troop : game.database.troops) {
    GamePlace place;
    place.battle = true;
    place.troop = troop.id;
    place.troopName = game.names.text(troop.name);
    for (const gamefiles::BattlePage& page : troop.pages) {
      ++summary.battlePages;
      place.page = page.id;
      place.jsonHead.clear();
      try {
        const CommandList lines = game.database.commands(page);
        walk.list(ScriptList{ScriptList::Kind::kBattlePage, lines, place});
      } catch (const gamefiles::GameFileError& e) {
        walk.error(e);
      }
    }
  }
}

}  // namespace

CheckSelection::CheckSelection() {
  for (const CheckInfo* check : allChecks()) {
    if (check->severity != Severity::kInformation) on_.push_back(check);
  }
}

std::optional<std::string> CheckSelection::choose(const std::string& list, bool only) {
  std::vector<const CheckInfo*> named;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string word = list.substr(start, comma - start);
    start = comma + 1;
    if (word.empty()) continue;
    bool known = false;
    for (const CheckInfo* check : allChecks()) {
      if (word == "all" || word == check->id || word == severityName(check->severity)) {
        if (std::find(named.begin(), named.end(), check) == named.end()) named.push_back(check);
        known = true;
      }
    }
    if (!known) return "no check or severity is called '" + word + "' (vesk-sim lint --list-checks; 'all' names every check)";
  }
  if (only) {
    on_ = named;
  } else {
    on_.erase(std::remove_if(on_.begin(), on_.end(),
                             [&](const CheckInfo* c) { return std::find(named.begin(), named.end(), c) != named.end(); }),
              on_.end());
  }
  return std::nullopt;
}

std::set<std::string> readBaseline(const std::string& path) {
  const std::string text = gamefiles::readFileBytes(path);
  std::set<std::string> keys;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') keys.insert(std::move(line));
  }
  return keys;
}

LintResult lintGame(const std::string& dir, const Codepage& codepage, LintReport& report, const LintOptions& options) {
  gamefiles::OpenedGame game(dir);
  return lintGame(game, codepage, report, options);
}

LintResult lintGame(gamefiles::OpenedGame& opened, const Codepage& codepage, LintReport& report, const LintOptions& options) {
  const gamefiles::GameFolder& folder = opened.folder();
  const gamefiles::MapTree tree = gamefiles::readMapTree(folder.mapTree());
  // The maps' files are opened ahead from now on, while the database is read and the common
  // events are walked; they are read only once the walk asks for the first.
  std::vector<int32_t> ids;
  ids.reserve(tree.entries.size());
  for (const gamefiles::MapTreeEntry& entry : tree.entries) {
    if (entry.kind == 1 && folder.hasMap(entry.id)) ids.push_back(entry.id);
  }
  const size_t count = ids.size();
  // Two maps read ahead (a file and its events each; a third was no faster and held 11 to 21 KB more
  // at the heap's peak). Every page is decoded by the walk, which picks its lines out as it goes:
  // pages the reading thread decoded ahead had to be copied, then gone over again on the walk's
  // processor for their picks. Without them lint took 0.95 of the time with one check and the same
  // with every check, and up to 20 KB less at the heap's peak, the same from run to run.
  gamefiles::MapQueue maps(
      count, [&folder, ids = std::move(ids)](size_t i) { return folder.mapPath(ids[i]); }, 2, false);
  gamefiles::Database db = opened.readDatabase();
  readable::FileNames names(&db, &tree, codepage);
  const GameUnderCheck game{folder, db, tree, names, &codepage};
  LintResult result;
  Collector sink(options.checks);
  Walk walk(game, sink, result, report);
  walkCommonEvents(game, walk, result.summary);
  // Of the database only the troops' scripts are still to be decoded: the rest of its bytes is
  // let go before the maps are read, whose slots would otherwise come on top of it.
  db.keepOnlyScripts(false, true);
  maps.pickAs(&walk.picks());  // the pages the walk decodes itself are picked out as they are
  walkMaps(game, maps, walk, result.summary, sink);
  walkTroops(game, walk, result.summary);
  walk.finish();

  // Each finding's key, the baseline, then groups by check and cause in the order found.
  std::unordered_map<std::string, int> seen;
  std::vector<std::string> keys;
  std::vector<std::vector<Finding>> groups;
  std::unordered_map<std::string, size_t> groupOf;
  LintSummary& s = result.summary;
  for (Finding& f : sink.findings_) {
    std::string key = std::string(f.check->id) + "\t" + placeKey(f.place) + "\t" + f.fingerprint;
    key += "#" + std::to_string(++seen[key]);
    keys.push_back(key);
    if (options.baseline.count(key) != 0) {
      ++s.baselined;
      continue;
    }
    ++s.perCheck[f.check->id];
    (f.check->severity == Severity::kError ? s.errors : f.check->severity == Severity::kWarning ? s.warnings : s.information)++;
    const std::string cause = std::string(f.check->id) + "\t" + f.cause;
    auto found = groupOf.find(cause);
    if (found == groupOf.end()) {
      groupOf.emplace(cause, groups.size());
      groups.emplace_back();
      groups.back().push_back(std::move(f));
    } else {
      groups[found->second].push_back(std::move(f));
    }
  }
  if (!options.writeBaseline.empty()) {
    std::sort(keys.begin(), keys.end());
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(options.writeBaseline.c_str(), "wb"), &std::fclose);
    if (!out) throw gamefiles::GameFileError(options.writeBaseline, 0, "cannot write the baseline");
    std::fputs("# vesk-sim lint baseline: one finding a line (check, place, the line it is at)\n", out.get());
    for (const std::string& key : keys) std::fprintf(out.get(), "%s\n", key.c_str());
  }
  s.findings = static_cast<int64_t>(groups.size());
  s.notes = sink.notes_;
  for (const auto& group : groups) report.finding(group);
  report.summary(s);
  return result;
}

}  // namespace vesk::sim
