// Keeping lint's findings for the report, with the lines around each place read again.
#include "report/lint_report.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "gamefiles/database.h"
#include "gamefiles/game_file.h"
#include "gamefiles/game_folder.h"
#include "gamefiles/map_tree.h"
#include "gamefiles/map_unit.h"
#include "readable/command_text.h"
#include "readable/game_names.h"
#include "report/html_page.h"
#include "script/script_text.h"

namespace vesk::report {

namespace {
using sim::jsonString;

// Gathers lint's findings, file errors and summary as they are told, then joins them into one JSON
// object for the page. Errors and the summary become JSON text on arrival, while the groups stay
// as findings until html(). There a Scripts object, living for that one call, reads the game again
// and gives the lines around a place. A game file that cannot be read costs only those surrounding
// lines: the findings are still listed.
std::string num(int64_t value) { return std::to_string(value); }

// The scripts the places are in, read once each: the database's, and the maps one at a time.
class Scripts {
 public:
  // The maps wait until a place needs one. names_ is built last because it is given the addresses
  // of db_ and tree_.
  Scripts(const std::string& dir, const sim::Codepage& codepage) {
    try {
      folder_.emplace(dir);
      db_.emplace(gamefiles::readDatabase(folder_->database()));
      tree_.emplace(gamefiles::readMapTree(folder_->mapTree()));
      names_ = std::make_unique<readable::FileNames>(&*db_, &*tree_, codepage);
    } catch (const gamefiles::GameFileError&) {
      // Needed when the map tree fails after the database was read: an empty db_ is what around()
      // tests, and names_ is still null then.
      db_.reset();  // lint has told it: the report does without the lines around
    }
  }

  // The lines `line` - 2 to `line` + 2 of the place's list, as JSON arrays [number, text].
  std::string around(const sim::GamePlace& place) {
    if (!db_ || place.line <= 0) return "[]";
    try {
      gamefiles::CommandList list;
      if (place.common) {
        const gamefiles::CommonEvent* common = db_->commonEvent(place.commonEvent);
        if (common == nullptr) return "[]";
        list = db_->commands(*common);
        // A map set for an earlier place must not lend its names to a list outside it.
        names_->setMap(nullptr);
      } else if (place.battle) {
        const gamefiles::Troop* troop = gamefiles::findById(db_->troops, place.troop);
        const gamefiles::BattlePage* page = troop ? gamefiles::findById(troop->pages, place.page) : nullptr;
        if (page == nullptr) return "[]";
        list = db_->commands(*page);
        names_->setMap(nullptr);
      } else {
        // Places that follow each other in one map read its file once. names_ lets go of the old
        // map before reset() destroys it. mapId_ is set ahead of the read, so a map that is absent
        // or fails is not tried again for the next place there: map_ stays empty and the answer is
        // [].
        if (mapId_ != place.map) {
          names_->setMap(nullptr);
          map_.reset();
          mapId_ = place.map;
          if (folder_->hasMap(place.map)) map_.emplace(gamefiles::readMapUnit(folder_->mapPath(place.map)));
        }
        const gamefiles::MapEvent* event = map_ ? map_->event(place.event) : nullptr;
        const gamefiles::EventPage* page = event ? event->page(place.page) : nullptr;
        if (page == nullptr) return "[]";
        list = map_->commands(*page);
        names_->setMap(&*map_);
      }
      std::string out = "[";
      const int64_t first = std::max<int64_t>(1, place.line - 2);
      const int64_t last = std::min<int64_t>(static_cast<int64_t>(list.size()) + 1, place.line + 2);
      for (int64_t n = first; n <= last; ++n) {
        if (out.size() > 1) out += ',';
        const size_t index = static_cast<size_t>(n - 1);
        std::string text;
        readable::appendCommandText(text, list, index, *names_);
        // The line past the end has no command to ask for its indent.
        const int32_t indent = index < list.size() ? list.indent(index) : 0;
        out += "[" + num(n) + "," + num(indent) + "," + jsonString(text) + "]";
      }
      return out + "]";
    } catch (const gamefiles::GameFileError&) {
      return "[]";
    }
  }

 private:
  std::optional<gamefiles::GameFolder> folder_;
  std::optional<gamefiles::Database> db_;
  std::optional<gamefiles::MapTree> tree_;
  std::unique_ptr<readable::FileNames> names_;
  std::optional<gamefiles::MapUnit> map_;
  int32_t mapId_ = -1;
};
}  // namespace

void LintHtml::finding(const std::vector<sim::Finding>& group) { groups_.push_back(group); }

// Kept as a finished JSON object, which html() joins in without escaping again.
void LintHtml::error(const gamefiles::GameFileError& error) {
  errors_.push_back("{\"file\":" + jsonString(error.file()) + ",\"offset\":" + num(static_cast<int64_t>(error.offset())) +
                    ",\"message\":" + jsonString(error.reason()) + "}");
}

// A later call replaces the earlier summary; before the first, summary_ is an empty object. Check
// ids go between quotes unescaped, so they must need no JSON escaping.
void LintHtml::summary(const sim::LintSummary& s) {
  std::string checks = "{";
  for (const auto& [id, count] : s.perCheck) checks += (checks.size() > 1 ? ",\"" : "\"") + id + "\":" + num(count);
  checks += "}";
  std::string notes = "[";
  for (size_t i = 0; i < s.notes.size(); ++i) notes += (i ? "," : "") + jsonString(s.notes[i]);
  notes += "]";
  summary_ = "{\"maps\":" + num(s.maps) + ",\"map_events\":" + num(s.mapEvents) + ",\"pages\":" + num(s.pages) +
             ",\"common_events\":" + num(s.commonEvents) + ",\"commands\":" + num(s.commands) +
             ",\"comments\":" + num(s.comments) + ",\"battle_pages\":" + num(s.battlePages) +
             ",\"errors\":" + num(s.errors) + ",\"warnings\":" + num(s.warnings) + ",\"information\":" +
             num(s.information) + ",\"findings\":" + num(s.findings) + ",\"baselined\":" + num(s.baselined) +
             ",\"checks\":" + checks + ",\"notes\":" + notes + "}";
}

std::string LintHtml::html() const {
  Scripts scripts(dir_, texts_);
  size_t contexts = 0;
  std::string groups = "[";
  for (const std::vector<sim::Finding>& group : groups_) {
    // The first finding speaks for the check and severity of the whole group, so a group must hold
    // at least one.
    const sim::Finding& first = group.front();
    if (groups.size() > 1) groups += ',';
    groups += "{\"check\":" + jsonString(first.check->id) + ",\"severity\":\"" + sim::severityName(first.check->severity) +
              "\",\"description\":" + jsonString(first.check->description) + ",\"message\":" +
              jsonString(group.size() > 1 && !first.groupMessage.empty() ? first.groupMessage : first.message) +
              ",\"places\":[";
    for (size_t i = 0; i < group.size(); ++i) {
      const sim::Finding& f = group[i];
      if (i > 0) groups += ',';
      sim::GamePlace where = f.place;
      // The count rises for each place, also for one whose lines come back as [], so the limit
      // bounds the attempts over all groups: places 1 to 2,000 are looked up, and place 2,001 gets
      // [] without reading anything.
      groups += "{\"where\":" + jsonString(sim::describe(where)) + ",\"line\":" + num(f.place.line) + ",\"quote\":" +
                jsonString(f.quote) + ",\"message\":" + jsonString(f.message) + ",\"around\":" +
                (contexts++ < kMaxContexts ? scripts.around(f.place) : std::string("[]")) + "}";
    }
    groups += "]}";
  }
  groups += "]";
  std::string checks = "[";
  for (const sim::CheckInfo* check : sim::allChecks()) {
    if (checks.size() > 1) checks += ',';
    checks += "{\"id\":" + jsonString(check->id) + ",\"severity\":\"" + sim::severityName(check->severity) +
              "\",\"description\":" + jsonString(check->description) + "}";
  }
  checks += "]";
  std::string errors = "[";
  for (size_t i = 0; i < errors_.size(); ++i) errors += (i ? "," : "") + errors_[i];
  errors += "]";
  const std::string data = "{\"game\":" + jsonString(dir_) + ",\"codepage\":" +
                           jsonString(std::to_string(LintReport::codepage_) + " (" + codepageWhy_ + ")") +
                           ",\"summary\":" + summary_ + ",\"groups\":" + groups + ",\"checks\":" + checks +
                           ",\"errors\":" + errors + "}";
  return page(Page::kLint, "vesk-sim lint: " + dir_, data);
}

}  // namespace vesk::report
