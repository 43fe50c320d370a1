// What a play records for its HTML report: each interpreter's frames as spans (ran lines,
// waited, a window open, a scene), the lines each span ran in their readable form, transfers and
// the screen's still frames, every switch and variable change with the line that made it, and the
// boxes, failed assertions, findings, notes and answers a play tells. Fed as an Output (behind a
// TeeOutput) and as the scheduler's FrameObserver; bounded: past kMaxLines lines only counts are
// kept, so a report of any play stays a few megabytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "readable/game_names.h"
#include "runner/output.h"

namespace vesk::report {

// What the report's header says of the play: UTF-8.
struct PlayHeader {
  std::string game, codepage, start;
  std::vector<std::string> options;  // the settings that shaped it: "--assume choice=2", ...
};

class PlayReport final : public sim::Output, public FrameObserver {
 public:
  static constexpr size_t kMaxLines = 150'000;     // lines kept with their text, over all interpreters
  static constexpr size_t kMaxRowLines = 20'000;   // ... and for any one interpreter

  // sim::Output: what the play tells, kept.
  void warning(const sim::Where& where, const std::string& message) override;
  void box(const sim::Where& where, const std::string& caption, const std::string& text, uint32_t style) override;
  void comment(const sim::Where&, const std::string&, bool) override {}
  void assertion(const sim::Where& where, const sim::AssertionRecord& record, const std::string& message) override;
  void failedUnderBox(const sim::AssertionRecord&) override {}
  void line(const sim::GamePlace& place, int32_t code, const std::string* text, int64_t frame) override;
  void linesHeldBack(const sim::GamePlace& place, int64_t frame, int64_t count) override;
  bool wantsLineText() const override { return true; }
  bool wantsEveryLine() const override { return true; }
  bool wantsChanges() const override { return true; }
  void changed(const sim::Where& where, bool isSwitch, int32_t id, int32_t before, int32_t after) override;
  FrameObserver* frames() override { return this; }
  void stored(const sim::Where&, int32_t, int32_t, int32_t) override {}
  void error(const sim::Where& where, const std::string& message) override;
  void state(const std::vector<int32_t>& switchesOn, const std::vector<std::pair<int32_t, int32_t>>& variables,
             const sim::PlayTotals* play) override;
  void finding(const sim::Where& where, const sim::PlayFinding& finding) override;
  void note(const std::string& message) override;
  void note(const sim::Where& where, const std::string& message) override;
  void summary(int boxes, int failedAssertions, const std::vector<int>& failedLines) override;
  void codepage(int number, const char* source, const std::string& why, const std::string& evidence) override;

  // FrameObserver: each interpreter's frames.
  void activity(const InterpreterRow& row, const LinePosition& origin, int64_t frame, Activity what,
                int64_t lines) override;
  void running(const InterpreterRow* row) override;
  void stillness(int64_t frame, int64_t frames, const char* why) override;
  void transfer(int64_t frame, int32_t from, int32_t to) override;

  // The names the report gives rows, lists and switches, in UTF-8, from the game: the Runner's
  // places carry them for lists; these come from the files.
  void setNames(std::map<int32_t, std::string> switches, std::map<int32_t, std::string> variables,
                std::map<int32_t, std::string> maps, std::map<int32_t, std::string> commonEvents);

  // The names of the game in `dir` (its database's switches, variables and common events, its map
  // tree's maps), in UTF-8 through `decoder`; a game that cannot be read leaves them empty.
  void readNames(const std::string& dir, const readable::TextDecoder& decoder);

  // The whole report as one self-contained HTML file.
  std::string html(const PlayHeader& header) const;

 private:
  struct Span {
    int64_t start, end;  // frames, both included
    Activity what;
    int32_t list;        // index into lists_
    size_t firstLine, lineCount;  // into the row's lines
    int64_t linesRun;   // lines run, kept or not
  };
  struct Row {
    InterpreterRow key;
    std::vector<Span> spans;
    std::vector<std::string> lines;  // JSON arrays: [frame, place, line, text]
    int64_t linesDropped = 0;
  };
  struct Series {
    bool isSwitch;
    int32_t id;
    int32_t start;  // the value before the first change
    std::vector<std::string> changes;  // JSON arrays: [frame, value, place, line]
  };

  Row& rowOf(const InterpreterRow& key);
  int32_t listOf(const LinePosition& origin);
  int32_t placeOf(const sim::GamePlace& place);
  std::string event(int64_t frame, const sim::GamePlace* place, const std::string& what) const;

  std::vector<Row> rows_;
  Row* running_ = nullptr;
  std::vector<std::string> lists_, places_;
  std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> listIndex_;
  std::unordered_map<std::string, int32_t> placeIndex_;
  size_t linesKept_ = 0;
  std::vector<std::string> stills_, transfers_, findings_, boxes_, failed_, notes_, warnings_, errors_;
  std::vector<Series> series_;
  std::map<std::pair<bool, int32_t>, size_t> seriesIndex_;
  std::string finalState_ = "{}", codepage_;
  int64_t frames_ = 0;
  int32_t map_ = 0;
  int boxCount_ = 0, failedCount_ = 0;
  std::map<int32_t, std::string> switchNames_, variableNames_, mapNames_, commonNames_;
};

}  // namespace vesk::report
