// The walk over a game's scripts, one map at a time.
#include "checks/game_lint.h"

#include <unordered_map>
#include <vector>

#include "gamefiles/database.h"
#include "gamefiles/game_folder.h"
#include "gamefiles/map_tree.h"
#include "gamefiles/map_unit.h"
#include "hostsim/comment_parser.h"
#include "hostsim/stand_in_game.h"
#include "checks/lint.h"

namespace vesk::sim {

namespace {

using gamefiles::CommandList;

class Walk {
 public:
  Walk(const Codepage& codepage, LintReport& report, const gamefiles::Database& db)
      : codepage_(codepage), report_(report), declared_{db.switchCount, db.variableCount} {
    for (const auto& [id, name] : db.heroes) game_.heroes[id] = name;  // for N prefixes
  }

  // Every comment of one script; `place` says whose it is.
  void list(const CommandList& lines, GamePlace place) {
    for (size_t i = 0; i < lines.size(); ++i) {
      ++result_.summary.commands;
      if (lines.code(i) != gamefiles::kCommentCode) continue;
      std::string text(lines.text(i));
      const size_t first = i;
      while (i + 1 < lines.size() && lines.code(i + 1) == gamefiles::kCommentContinuationCode) {
        ++i;
        ++result_.summary.commands;
        text += "\r\n";
        text += lines.text(i);
      }
      ++result_.summary.comments;
      if (!text.empty() && text[0] == '@') ++result_.summary.pluginComments;
      place.line = static_cast<int32_t>(first + 1);
      comment(text, place);
    }
  }

  void warn(const GamePlace& place, const std::string& message) {
    ++result_.summary.warnings;
    report_.warning(place, message);
  }

  void error(const gamefiles::GameFileError& e) {
    ++result_.errors;
    report_.error(e);
  }

  LintResult& result() { return result_; }

 private:
  // Most comments of a game are notes or other plugins' commands: only a comment whose name
  // (after any blanks and its '@', up to a space, a line break or a tab) is a keyword or near one
  // can draw a warning, and only those are worth the host's whole parse. A game uses few names
  // many times, so each name is judged once.
  bool mayConcernThePlugin(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at >= text.size() || text[at] != '@') return false;
    std::string name;
    for (++at; at < text.size() && text[at] != ' ' && text[at] != '\r' && text[at] != '\n' && text[at] != '\t'; ++at) {
      const char c = text[at];
      name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    auto known = judged_.find(name);
    if (known != judged_.end()) return known->second;
    const bool near = nearestKeyword(name) != nullptr;
    if (judged_.size() < 4096) judged_.emplace(std::move(name), near);  // a bound against odd games
    return near;
  }

  void comment(const std::string& text, GamePlace& place) {
    if (!mayConcernThePlugin(text)) return;
    std::vector<std::string> warnings = leadingBlankWarnings(text, codepage_);
    // Which comment ran before this one is the game's secret: the slots the warnings read start
    // from the game's zeros for every comment, so the lint does not depend on the walk's order.
    for (int slot = 0; slot < 3; ++slot) record_.parameters[slot] = HostParameter{};
    HostCommentRecord& record = record_;
    const ParsedComment parsed = parseComment(text, record, game_);
    auto add = [&](std::vector<std::string> found) {
      for (std::string& w : found) warnings.push_back(std::move(w));
    };
    add(commentWarnings(parsed, record, codepage_, nullptr));
    add(idWarnings(parsed, record, declared_));
    if (warnings.empty()) return;
    place.comment = codepage_.toUtf8(text);
    for (const std::string& w : warnings) warn(place, w);
  }

  const Codepage& codepage_;
  LintReport& report_;
  DeclaredCounts declared_;
  StandInGame game_;
  std::unordered_map<std::string, bool> judged_;
  HostCommentRecord record_{};  // one for the walk, as the game keeps one: 22 KB not cleared per comment
  LintResult result_;
};

}  // namespace

LintResult lintGame(const std::string& dir, const Codepage& codepage, LintReport& report) {
  const gamefiles::GameFolder folder(dir);
  const gamefiles::Database db = gamefiles::readDatabase(folder.database());
  const gamefiles::MapTree tree = gamefiles::readMapTree(folder.mapTree());
  Walk walk(codepage, report, db);

  for (const gamefiles::CommonEvent& common : db.commonEvents) {
    ++walk.result().summary.commonEvents;
    GamePlace place;
    place.common = true;
    place.commonEvent = common.id;
    place.commonEventName = codepage.toUtf8(common.name);
    try {
      walk.list(db.commands(common), place);
    } catch (const gamefiles::GameFileError& e) {
      walk.error(e);
    }
  }

  for (const gamefiles::MapTreeEntry& entry : tree.entries) {
    if (entry.kind != 1) continue;  // the project and areas have no map file
    GamePlace place;
    place.map = entry.id;
    place.mapName = codepage.toUtf8(entry.name);
    if (!folder.hasMap(entry.id)) {
      walk.warn(place, "the map tree lists this map, but its file " + gamefiles::mapFileName(entry.id) +
                           " is missing: its events were not checked");
      continue;
    }
    try {
      const gamefiles::MapUnit map = gamefiles::readMapUnit(folder.mapPath(entry.id));
      ++walk.result().summary.maps;
      for (const gamefiles::MapEvent& event : map.events) {
        ++walk.result().summary.mapEvents;
        place.event = event.id;
        place.eventName = codepage.toUtf8(event.name);
        place.x = event.x;
        place.y = event.y;
        for (const gamefiles::EventPage& page : event.pages) {
          ++walk.result().summary.pages;
          place.page = page.id;
          try {
            walk.list(map.commands(page), place);
          } catch (const gamefiles::GameFileError& e) {
            walk.error(e);  // one broken script: the map's other pages are still checked
          }
        }
      }
    } catch (const gamefiles::GameFileError& e) {
      walk.error(e);
    }
  }
  report.summary(walk.result().summary);
  return walk.result();
}

}  // namespace vesk::sim
