// Recording a play for its report, and the report's data as JSON inside the page.
#include "report/play_report.h"

#include <algorithm>

#include "gamefiles/database.h"
#include "gamefiles/game_folder.h"
#include "gamefiles/map_tree.h"
#include "report/html_page.h"
#include "script/script_text.h"

namespace vesk::report {

namespace {
using sim::jsonString;

// Keeps what a play tells, call by call, and turns it into one JSON object for the page. Most
// records are stored as finished JSON text, so html() mainly joins them. running() picks the row
// that line() adds to, and activity() then gives the lines added since the row's last span to a
// span. Spans, lines and changes refer to lists and places by index, so lists_ and places_ only
// grow and keep their order.
std::string num(int64_t value) { return std::to_string(value); }

// The items must already be JSON: they are joined as they stand, and an empty vector gives [].
std::string jsonArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    out += items[i];
  }
  return out + "]";
}

// Entries with an empty name are left out, so the comma depends on what was written and not on the
// position: {3: Door, 4: empty} gives {"3":"Door"}.
std::string namesJson(const std::map<int32_t, std::string>& names) {
  std::string out = "{";
  bool first = true;
  for (const auto& [id, name] : names) {
    if (name.empty()) continue;
    out += (first ? "\"" : ",\"") + num(id) + "\":" + jsonString(name);
    first = false;
  }
  return out + "}";
}

// With id 7 and what "map" this gives "map 7 'Cave'", or just "map 7" when the name is missing or
// empty.
std::string label(const std::map<int32_t, std::string>& names, const char* what, int32_t id) {
  std::string text = std::string(what) + " " + num(id);
  auto found = names.find(id);
  if (found != names.end() && !found->second.empty()) text += " '" + found->second + "'";
  return text;
}
}  // namespace

// Set the names before the play starts: listOf() and transfer() write them into their texts at
// once, and names set later do not reach those. Row and series names are looked up only in html().
void PlayReport::setNames(std::map<int32_t, std::string> switches, std::map<int32_t, std::string> variables,
                          std::map<int32_t, std::string> maps, std::map<int32_t, std::string> commonEvents) {
  switchNames_ = std::move(switches);
  variableNames_ = std::move(variables);
  mapNames_ = std::move(maps);
  commonNames_ = std::move(commonEvents);
}

void PlayReport::readNames(const std::string& dir, const readable::TextDecoder& decoder) {
  try {
    const gamefiles::GameFolder folder(dir);
    const gamefiles::Database db = gamefiles::readDatabase(folder.database());
    const gamefiles::MapTree tree = gamefiles::readMapTree(folder.mapTree());
    auto utf8 = [&](const gamefiles::NameTable& names) {
      std::map<int32_t, std::string> out;
      for (const auto& [id, name] : names) out[id] = decoder.toUtf8(name);
      return out;
    };
    std::map<int32_t, std::string> maps, commons;
    for (const gamefiles::MapTreeEntry& entry : tree.entries) maps[entry.id] = decoder.toUtf8(entry.name);
    for (const gamefiles::CommonEvent& common : db.commonEvents) commons[common.id] = decoder.toUtf8(common.name);
    // Reached only when everything has been read, so a failure leaves the earlier names as they
    // were and not half replaced.
    setNames(utf8(db.switches), utf8(db.variables), std::move(maps), std::move(commons));
  } catch (const gamefiles::GameFileError&) {
    // the play itself reports a game it cannot read
  }
}

// Rows stand in the order they were first seen, which is also their order in the report. The
// reference holds only until another new row is added.
PlayReport::Row& PlayReport::rowOf(const InterpreterRow& key) {
  for (Row& row : rows_) {
    if (row.key == key) return row;
  }
  rows_.push_back(Row{key, {}, {}, 0});
  running_ = nullptr;  // the push may have moved the rows
  return rows_.back();
}

// An event id above 0 is a map's event; otherwise it is a common event's id negated, filed under
// map 0. So -12 gives the key (0, -12, page) and the text "common event 12". The index is taken
// before the push, so it is the new entry's own.
int32_t PlayReport::listOf(const LinePosition& origin) {
  const int32_t map = origin.eventId > 0 ? origin.mapId : 0;
  auto [at, added] = listIndex_.try_emplace({map, origin.eventId, origin.pageId}, static_cast<int32_t>(lists_.size()));
  if (added) {
    lists_.push_back(origin.eventId <= 0 ? label(commonNames_, "common event", -origin.eventId)
                                         : label(mapNames_, "map", map) + ", event " + num(origin.eventId) +
                                               ", page " + num(origin.pageId));
  }
  return at->second;
}

int32_t PlayReport::placeOf(const sim::GamePlace& place) {
  sim::GamePlace list = place;
  // With the line cleared, the commands of one list share one text and so one entry; line() and
  // changed() record the line number beside the index.
  list.line = 0;
  const std::string text = sim::describe(list);
  auto [at, added] = placeIndex_.try_emplace(text, static_cast<int32_t>(places_.size()));
  if (added) {
    places_.push_back(jsonString(text));
    // A list's own words, for the spans that name it: better than the IDs alone.
    const int32_t map = place.common ? 0 : place.map;
    // The key must have the same form as in listOf(), with map 0 and the negated id for a common
    // event, or the two would make separate entries for one list.
    const int32_t event = place.common ? -place.commonEvent : place.event;
    auto known = listIndex_.find({map, event, place.page});
    if (known == listIndex_.end()) {
      listIndex_.emplace(std::make_tuple(map, event, place.page), static_cast<int32_t>(lists_.size()));
      lists_.push_back(text);
    } else {
      // Only the text changes. The index stays, so spans already recorded for this list show the
      // better words too.
      lists_[static_cast<size_t>(known->second)] = text;
    }
  }
  return at->second;
}

// `what` must be JSON already and may hold several values joined by commas, as box() passes; they
// become further elements of the same array.
std::string PlayReport::event(int64_t frame, const sim::GamePlace* place, const std::string& what) const {
  std::string out = "[" + num(frame) + ",";
  if (place != nullptr) {
    out += jsonString(sim::describe(*place));
  } else {
    out += "\"\"";
  }
  return out + "," + what + "]";
}

// rowOf() may clear running_ when it adds a row, but the assignment comes after it and so wins. A
// null row makes line() and linesHeldBack() ignore what follows.
void PlayReport::running(const InterpreterRow* row) { running_ = row ? &rowOf(*row) : nullptr; }

void PlayReport::line(const sim::GamePlace& place, int32_t, const std::string* text, int64_t frame) {
  if (running_ == nullptr) return;  // a script's own lines, or a call outside the frames
  // Done before the limits are tested, so a list gets its own words even when its lines are no
  // longer kept.
  const int32_t at = placeOf(place);
  // The first limit is shared by all rows, the second is for this one. A line over either is only
  // counted, on the row that ran it.
  if (linesKept_ >= kMaxLines || running_->lines.size() >= kMaxRowLines) {
    ++running_->linesDropped;
    return;
  }
  ++linesKept_;
  running_->lines.push_back("[" + num(frame) + "," + num(at) + "," + num(place.line) + "," +
                            jsonString(text ? *text : std::string()) + "]");
}

void PlayReport::linesHeldBack(const sim::GamePlace&, int64_t, int64_t count) {
  if (running_ != nullptr) running_->linesDropped += count;
}

// Call this after the frame's lines have been told through line(): it takes whatever the row has
// gained since its last span.
void PlayReport::activity(const InterpreterRow& key, const LinePosition& origin, int64_t frame, Activity what,
                          int64_t lines) {
  Row& row = rowOf(key);
  const int32_t list = listOf(origin);
  if (!row.spans.empty()) {
    Span& last = row.spans.back();
    // One span while the same list does the same thing frame after frame.
    if (last.what == what && last.list == list && frame <= last.end + 1 && frame >= last.end) {
      last.end = frame;
      // Counted afresh from the span's first line, which takes in the lines just added. linesRun
      // grows by the caller's number instead, as some lines may not have been kept.
      last.lineCount = row.lines.size() - last.firstLine;
      last.linesRun += lines;
      return;
    }
  }
  // The lines this frame ran came before this call: they start where the last span's end.
  const size_t first = row.spans.empty() ? 0 : row.spans.back().firstLine + row.spans.back().lineCount;
  row.spans.push_back(Span{frame, frame, what, list, first, row.lines.size() - first, lines});
}

void PlayReport::stillness(int64_t frame, int64_t frames, const char* why) {
  // The still stretch begins on the frame after the one given: frame 100 with 30 frames is stored
  // as 101 and 30.
  stills_.push_back("[" + num(frame + 1) + "," + num(frames) + "," + jsonString(why) + "]");
}

void PlayReport::transfer(int64_t frame, int32_t from, int32_t to) {
  transfers_.push_back("[" + num(frame) + "," + jsonString(label(mapNames_, "map", from)) + "," +
                       jsonString(label(mapNames_, "map", to)) + "]");
}

void PlayReport::changed(const sim::Where& where, bool isSwitch, int32_t id, int32_t before, int32_t after) {
  // Switches and variables are numbered separately, so the kind is part of the key. `before` is
  // used only for the first change, as the series' start; each later change stores just its new
  // value.
  auto [at, added] = seriesIndex_.try_emplace({isSwitch, id}, series_.size());
  if (added) series_.push_back(Series{isSwitch, id, before, {}});
  Series& series = series_[at->second];
  if (series.changes.size() >= 20'000) return;  // a value that changes every frame: its first changes tell
  const int32_t place = where.game ? placeOf(*where.game) : -1;
  series.changes.push_back("[" + num(where.frame) + "," + num(after) + "," + num(place) + "," +
                           num(where.game ? where.game->line : 0) + "]");
}

void PlayReport::warning(const sim::Where& where, const std::string& message) {
  if (warnings_.size() < 2'000) warnings_.push_back(event(where.frame, where.game, jsonString(message)));
}

void PlayReport::box(const sim::Where& where, const std::string& caption, const std::string& text, uint32_t style) {
  // Counted ahead of the limit, so the header tells the true number of boxes even when the list
  // stops at 5,000. Failed assertions below are counted the same way.
  ++boxCount_;
  if (boxes_.size() < 5'000) {
    boxes_.push_back(event(where.frame, where.game,
                           jsonString(caption) + "," + jsonString(text) + "," + (style == sim::kErrorStyle ? "1" : "0")));
  }
}

void PlayReport::assertion(const sim::Where& where, const sim::AssertionRecord& record, const std::string& message) {
  if (record.held) return;
  ++failedCount_;
  if (failed_.size() < 5'000) failed_.push_back(event(where.frame, where.game, jsonString(message)));
}

void PlayReport::error(const sim::Where& where, const std::string& message) {
  errors_.push_back(event(where.frame, where.game, jsonString(message)));
}

// Replaces any earlier final state. Only the switches that are on are listed, each with the value
// 1. Without totals, frames_ and map_ keep what they had.
void PlayReport::state(const std::vector<int32_t>& switchesOn, const std::vector<std::pair<int32_t, int32_t>>& variables,
                       const sim::PlayTotals* play) {
  std::string out = "{\"switches\":{";
  for (size_t i = 0; i < switchesOn.size(); ++i) out += (i ? ",\"" : "\"") + num(switchesOn[i]) + "\":1";
  out += "},\"variables\":{";
  for (size_t i = 0; i < variables.size(); ++i) {
    out += (i ? ",\"" : "\"") + num(variables[i].first) + "\":" + num(variables[i].second);
  }
  finalState_ = out + "}}";
  if (play != nullptr) {
    frames_ = play->frames;
    map_ = play->map;
  }
}

void PlayReport::finding(const sim::Where& where, const sim::PlayFinding& finding) {
  // The frame is the finding's own, which need not be the one in `where`.
  findings_.push_back(event(finding.frame, where.game, jsonString(finding.kind) + "," + jsonString(finding.message)));
}

// A note without a place gets frame -1 and an empty place text, so it has the same shape as the
// others.
void PlayReport::note(const std::string& message) { notes_.push_back(event(-1, nullptr, jsonString(message))); }

void PlayReport::note(const sim::Where& where, const std::string& message) {
  notes_.push_back(event(where.frame, where.game, jsonString(message)));
}

void PlayReport::summary(int, int, const std::vector<int>&) {}

void PlayReport::codepage(int number, const char*, const std::string& why, const std::string&) {
  codepage_ = num(number) + " (" + why + ")";
}

std::string PlayReport::html(const PlayHeader& header) const {
  // Indexed by the value of Activity, so the order must follow that enum, and a new activity needs
  // its word here.
  static const char* const kActivities[] = {"ran", "wait", "window", "movement", "scene", "key", "held"};
  std::string rows = "[", spans = "[";
  for (size_t r = 0; r < rows_.size(); ++r) {
    const Row& row = rows_[r];
    std::string name, group;
    switch (row.key.kind) {
      case InterpreterRow::kForeground: name = "Foreground"; break;
      case InterpreterRow::kCommon:
        name = label(commonNames_, "common event", row.key.id);
        group = "Parallel common events";
        break;
      case InterpreterRow::kMapPage: {
        name = "event " + num(row.key.id) + ", page " + num(row.key.page);
        group = label(mapNames_, "map", row.key.map);
        // The event's own words where a line of it was seen: "event 5 'Door' at (12,7), page 2".
        auto known = listIndex_.find({row.key.map, row.key.id, row.key.page});
        if (known != listIndex_.end()) {
          const std::string& text = lists_[static_cast<size_t>(known->second)];
          const size_t at = text.find(", event ");
          // Skips the comma and space, so the name starts at "event". The map part is dropped
          // because the group already gives it.
          if (at != std::string::npos) name = text.substr(at + 2);
        }
        break;
      }
    }
    if (r > 0) rows += ',';
    rows += "{\"name\":" + jsonString(name) + ",\"group\":" + jsonString(group) + ",\"lines\":" + jsonArray(row.lines) +
            ",\"dropped\":" + num(row.linesDropped) + "}";
    for (const Span& s : row.spans) {
      // The spans of all rows share one array, so the comma depends on its length and each span
      // begins with its row's index.
      if (spans.size() > 1) spans += ',';
      spans += "[" + num(static_cast<int64_t>(r)) + "," + num(s.start) + "," + num(s.end) + ",\"" +
               kActivities[static_cast<int>(s.what)] + "\"," + num(s.list) + "," + num(static_cast<int64_t>(s.firstLine)) +
               "," + num(static_cast<int64_t>(s.lineCount)) + "," + num(s.linesRun) + "]";
    }
  }
  rows += "]";
  spans += "]";
  std::string series = "[";
  for (size_t i = 0; i < series_.size(); ++i) {
    const Series& s = series_[i];
    const auto& names = s.isSwitch ? switchNames_ : variableNames_;
    auto name = names.find(s.id);
    if (i > 0) series += ',';
    series += std::string("{\"kind\":\"") + (s.isSwitch ? "switch" : "variable") + "\",\"id\":" + num(s.id) +
              ",\"name\":" + jsonString(name == names.end() ? std::string() : name->second) + ",\"start\":" +
              num(s.start) + ",\"changes\":" + jsonArray(s.changes) + "}";
  }
  series += "]";
  std::string options;
  for (const std::string& o : header.options) options += (options.empty() ? "" : ",") + jsonString(o);
  const std::string data =
      "{\"header\":{\"game\":" + jsonString(header.game) + ",\"codepage\":" + jsonString(codepage_) +
      ",\"start\":" + jsonString(header.start) + ",\"frames\":" + num(frames_) + ",\"map\":" + num(map_) +
      ",\"findings\":" + num(static_cast<int64_t>(findings_.size())) + ",\"boxes\":" + num(boxCount_) +
      ",\"failed\":" + num(failedCount_) + ",\"options\":[" + options + "]}" + ",\"rows\":" + rows +
      ",\"spans\":" + spans + ",\"lists\":" + jsonArray([&] {
        // lists_ holds plain text, since the row names above are cut from it, so it is escaped
        // only here; places_ was escaped when stored.
        std::vector<std::string> out;
        for (const std::string& l : lists_) out.push_back(jsonString(l));
        return out;
      }()) +
      ",\"places\":" + jsonArray(places_) + ",\"stills\":" + jsonArray(stills_) + ",\"transfers\":" +
      jsonArray(transfers_) + ",\"findings\":" + jsonArray(findings_) + ",\"boxes\":" + jsonArray(boxes_) +
      ",\"failed\":" + jsonArray(failed_) + ",\"notes\":" + jsonArray(notes_) + ",\"warnings\":" +
      jsonArray(warnings_) + ",\"errors\":" + jsonArray(errors_) + ",\"series\":" + series +
      ",\"switchNames\":" + namesJson(switchNames_) + ",\"variableNames\":" + namesJson(variableNames_) +
      ",\"final\":" + finalState_ + "}";
  return page(Page::kPlay, "vesk-sim play: " + header.game, data);
}

}  // namespace vesk::report
