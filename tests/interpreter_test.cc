// The engine's interpreter on small games of our own: each control-flow rule shown by which lines
// ran (with the positions the plugin is given) and by the state at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hostsim/interpreter.h"
#include "tests/game_writer.h"

namespace vesk {
namespace {

using testgame::Line;

// Records every line the interpreter executes as "event:page:line:code", comments and assumptions.
class Recorder final : public InterpreterHost {
 public:
  void beforeLine(const LinePosition& at, const gamefiles::CommandList& list, size_t line) override {
    trace += (trace.empty() ? "" : " ") + std::to_string(at.eventId) + ":" + std::to_string(at.pageId) + ":" +
             std::to_string(at.lineId) + ":" + std::to_string(line < list.size() ? list.code(line) : 0);
  }
  void afterOperation(const LinePosition&, const gamefiles::CommandList&, size_t) override { ++operations; }
  void comment(const LinePosition& at, std::string_view text, int32_t lines) override {
    comments.push_back(std::to_string(at.lineId) + "/" + std::to_string(lines) + ":" + std::string(text));
  }
  void assumed(const LinePosition& at, const std::string& what) override {
    assumed_.push_back(std::to_string(at.lineId) + ": " + what);
  }
  std::string trace;
  int operations = 0;
  std::vector<std::string> comments, assumed_;
};

struct Played {
  std::string trace;
  StandInGame game;
  Recorder recorder;
  std::string stopped;
};

Line op(int32_t variable, int32_t operation, int32_t value, int32_t indent = 0) {
  return Line{10220, indent, "", {0, variable, variable, operation, 0, value, 0}};
}
Line line(int32_t code, int32_t indent, std::vector<int32_t> parameters = {}, std::string text = "") {
  return Line{code, indent, std::move(text), std::move(parameters)};
}

// Writes a game whose common event 1 is `lines` (and whose map 1 holds `events`), then runs
// common event 1, or `mapEvent` when given.
void play(Played& out, const std::vector<Line>& lines, std::vector<testgame::CommonEvent> more = {},
          std::vector<testgame::Event> events = {}, int32_t mapEvent = 0, const Outcomes& outcomes = {},
          int64_t maxLines = 1000) {
  char pattern[] = "/tmp/vesk_interpXXXXXX";
  const std::string dir = mkdtemp(pattern);
  testgame::Game game;
  game.commonEvents = {{1, "Main", lines, 5}};
  for (auto& c : more) game.commonEvents.push_back(std::move(c));
  game.maps = {{1, "Town", std::move(events), 0}};
  game.startMap = 1;
  testgame::writeGame(dir, game);
  GameSession session(dir, out.game);
  EngineCommands engine(out.game, 1);
  Interpreter interpreter(session, out.game, engine, out.recorder, outcomes, InterpreterLimits{maxLines, 1000});
  try {
    if (mapEvent > 0) {
      interpreter.runMapEvent(mapEvent, 0);
    } else {
      interpreter.runCommonEvent(1);
    }
  } catch (const InterpreterStop& stop) {
    out.stopped = stop.what();
  }
  out.trace = out.recorder.trace;
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

TEST(Interpreter, BranchesRunTheBodyOrTheElsePartAndReportEveryLineTheyLandOn) {
  // if switch 1 is ON { v1 = 1 } else { v1 = 2 }; if v2 >= v3 { v4 = 1 } (no else)
  const std::vector<Line> lines = {
      line(12010, 0, {0, 1, 0, 0, 0, 1}), op(1, 0, 1, 1), line(10, 1), line(22010, 0), op(1, 0, 2, 1), line(10, 1),
      line(22011, 0), line(12010, 0, {1, 2, 1, 3, 1}), op(4, 0, 1, 1), line(10, 1), line(22011, 0)};
  Played off;
  play(off, lines);
  EXPECT_EQ(off.trace, "-1:0:0:12010 -1:0:3:22010 -1:0:4:10220 -1:0:5:10 -1:0:6:22011 -1:0:7:12010 -1:0:8:10220 "
                       "-1:0:9:10 -1:0:10:22011 -1:0:11:0");
  EXPECT_EQ(off.game.variables.peek(1), 2);
  EXPECT_EQ(off.game.variables.peek(4), 1);  // 0 >= 0

  std::vector<Line> on = lines;
  on.insert(on.begin(), Line{10210, 0, "", {0, 1, 1, 0}});  // switch 1 ON
  on.insert(on.begin() + 1, op(3, 0, 5));                    // v3 = 5: v2 >= v3 fails
  Played taken;
  play(taken, on);
  EXPECT_EQ(taken.trace, "-1:0:0:10210 -1:0:1:10220 -1:0:2:12010 -1:0:3:10220 -1:0:4:10 -1:0:5:22010 -1:0:8:22011 "
                         "-1:0:9:12010 -1:0:12:22011 -1:0:13:0");
  EXPECT_EQ(taken.game.variables.peek(1), 1);
  EXPECT_EQ(taken.game.variables.peek(4), 0);
}

TEST(Interpreter, LoopsBreaksAndJumpsFollowTheEngineEvenWhereItIsOdd) {
  // loop { v1 += 1; if v1 >= 3 { break } } ; v2 = v1
  const std::vector<Line> loop = {
      line(12210, 0), op(1, 1, 1, 1), line(12010, 1, {1, 1, 0, 3, 1}), line(12220, 2), line(10, 2), line(22011, 1),
      line(10, 1), line(22210, 0), Line{10220, 0, "", {0, 2, 2, 0, 1, 1}}};
  Played looped;
  play(looped, loop);
  EXPECT_EQ(looped.game.variables.peek(1), 3);
  EXPECT_EQ(looped.game.variables.peek(2), 3);
  // Three passes, each body ending with its 10 and the end loop; the break's jump passes the end
  // loop, which is not executed.
  EXPECT_EQ(looped.trace,
            "-1:0:0:12210 -1:0:1:10220 -1:0:2:12010 -1:0:5:22011 -1:0:6:10 -1:0:7:22210 -1:0:1:10220 -1:0:2:12010 "
            "-1:0:5:22011 -1:0:6:10 -1:0:7:22210 -1:0:1:10220 -1:0:2:12010 -1:0:3:12220 -1:0:8:10220 -1:0:9:0");

  // A break goes past the next end loop in list order, even one of an inner loop that is not its own.
  const std::vector<Line> odd = {line(12220, 0), line(12210, 1), line(10, 2), line(22210, 1), op(1, 0, 7)};
  Played broken;
  play(broken, odd);
  EXPECT_EQ(broken.trace, "-1:0:0:12220 -1:0:4:10220 -1:0:5:0");

  // Jump to the first label of that number; a missing label goes on to the next line.
  const std::vector<Line> jumps = {line(12120, 0, {2}), op(1, 0, 1), line(12110, 0, {2}), line(12120, 0, {9}), op(2, 0, 1)};
  Played jumped;
  play(jumped, jumps);
  EXPECT_EQ(jumped.trace, "-1:0:0:12120 -1:0:2:12110 -1:0:3:12120 -1:0:4:10220 -1:0:5:0");
  EXPECT_EQ(jumped.game.variables.peek(1), 0);

  // End event processing ends the list: its last line does not run.
  Played ended;
  play(ended, {line(12310, 0), op(1, 0, 1)});
  EXPECT_EQ(ended.trace, "-1:0:0:12310");
}

TEST(Interpreter, CallsRunTheCalledListAtItsOwnPositionAndReturn) {
  testgame::Page page;
  page.lines = {op(3, 1, 10), line(12330, 0, {1, 10005, 2})};  // this event's page 2 from page 1
  testgame::Page second;
  second.lines = {op(3, 3, 2)};
  const std::vector<Line> main = {line(12330, 0, {0, 2}), line(12330, 0, {1, 5, 1}), op(4, 0, 5), op(5, 0, 1),
                                  line(12330, 0, {2, 4, 5})};  // event ID in v4, page in v5
  Played called;
  play(called, main, {{2, "Helper", {op(3, 0, 1)}, 5}}, {{5, "Door", 0, 0, {page, second}}});
  EXPECT_EQ(called.trace,
            "-1:0:0:12330 -2:0:0:10220 -2:0:1:0 -1:0:1:12330 5:1:0:10220 5:1:1:12330 5:2:0:10220 5:2:1:0 5:1:2:0 "
            "-1:0:2:10220 -1:0:3:10220 -1:0:4:12330 5:1:0:10220 5:1:1:12330 5:2:0:10220 5:2:1:0 5:1:2:0 -1:0:5:0");
  EXPECT_EQ(called.game.variables.peek(3), (((1 + 10) * 2) + 10) * 2);

  const struct {
    std::vector<Line> lines;
    std::string why;
  } invalid[] = {
      {{line(12330, 0, {0, 99})}, "common event 1, line 1: calls common event 99, which does not exist"},
      {{line(12330, 0, {1, 7, 1})}, "calls event 7, which the current map (1) does not have"},
      {{line(12330, 0, {1, 5, 3})}, "calls page 3 of event 5, which it does not have"},
      {{line(12330, 0, {1, 10005, 1})}, "calls 'this event' from a common event, which has none"},
      {{line(12330, 0, {0, 1})}, "calls nested deeper than 1000 lists"},
  };
  for (const auto& c : invalid) {
    Played stopped;
    play(stopped, c.lines, {}, {{5, "Door", 0, 0, {page, second}}});
    EXPECT_NE(stopped.stopped.find(c.why), std::string::npos) << stopped.stopped;
  }
}

TEST(Interpreter, ChoicesRunEveryOptionLineAndTheChosenBody) {
  const std::vector<Line> choices = {
      line(10140, 0, {0}, "Yes/No/Maybe"), line(20140, 0, {0}, "Yes"), op(1, 0, 1, 1), line(10, 1),
      line(20140, 0, {1}, "No"), op(1, 0, 2, 1), line(10, 1), line(20140, 0, {2}, "Maybe"), op(1, 0, 3, 1),
      line(10, 1), line(20141, 0)};
  Outcomes second;
  second.choice = 2;
  Played picked;
  play(picked, choices, {}, {}, 0, second);
  EXPECT_EQ(picked.trace, "-1:0:0:10140 -1:0:1:20140 -1:0:4:20140 -1:0:5:10220 -1:0:6:10 -1:0:7:20140 -1:0:10:20141 "
                          "-1:0:11:0");
  EXPECT_EQ(picked.game.variables.peek(1), 2);
  ASSERT_EQ(picked.recorder.assumed_.size(), 1u);
  EXPECT_EQ(picked.recorder.assumed_[0], "0: Show Choices waits for the player: it takes option 2 (choice=N)");

  // A one-line message takes three choices (four lines in all): the choice line itself does not
  // run. A two-line message cannot, and the choice line runs.
  std::vector<Line> withMessage = {line(10110, 0, {}, "Well?")};
  withMessage.insert(withMessage.end(), choices.begin(), choices.end());
  Played taken;
  play(taken, withMessage);
  EXPECT_EQ(taken.trace.substr(0, 28), "-1:0:0:10110 -1:0:2:20140 -1") << taken.trace;
  EXPECT_EQ(taken.game.variables.peek(1), 1);
  withMessage.insert(withMessage.begin() + 1, line(20110, 0, {}, "more"));
  Played shown;
  play(shown, withMessage);
  EXPECT_EQ(shown.trace.substr(0, 26), "-1:0:0:10110 -1:0:2:10140 ") << shown.trace;
}

TEST(Interpreter, OperationsCommentsAndUnmodelledLinesAsTheEngineHasThem) {
  const std::vector<Line> lines = {
      Line{12410, 0, "@assert_variable 1,", {}}, Line{22410, 0, " 5, \"x\"", {}},
      op(1, 0, 9999999), op(1, 3, 300),                                  // held at 9,999,999
      Line{10220, 0, "", {1, 2, 4, 0, 1, 1}},                            // v2..v4 = v1
      Line{10220, 0, "", {1, 5, 3, 0, 0, 1}},                            // high to low: nothing
      line(12010, 0, {4, 1, 0}), op(6, 0, 1, 1), line(10, 1), line(22011, 0),  // an item: not modelled
      line(12010, 0, {4, 1, 0}), op(6, 0, 1, 1), line(10, 1), line(22011, 0),
      line(11610, 0, {7}),                                               // key input
  };
  Played played;
  Outcomes key;
  key.key = 5;
  play(played, lines, {}, {}, 0, key);
  EXPECT_EQ(played.trace.substr(0, 26), "-1:0:0:12410 -1:0:2:10220 ");  // continuation lines get no call
  ASSERT_EQ(played.recorder.comments.size(), 1u);
  EXPECT_EQ(played.recorder.comments[0], "0/2:@assert_variable 1,\r\n 5, \"x\"");
  EXPECT_EQ(played.game.variables.peek(1), 9999999);
  EXPECT_EQ(played.game.variables.peek(4), 9999999);
  EXPECT_EQ(played.game.variables.peek(5), 0);
  EXPECT_EQ(played.game.variables.peek(6), 0);  // the else path
  EXPECT_EQ(played.game.variables.peek(7), 5);
  EXPECT_EQ(played.recorder.operations, 4);
  ASSERT_EQ(played.recorder.assumed_.size(), 3u);  // one per line
  EXPECT_EQ(played.recorder.assumed_[0], "6: a conditional branch on an item, which vesk-sim does not model: it takes the "
                                         "else path (condition=false)");
}

TEST(Interpreter, GameOverReturnToTitleAndExitGameEndTheRunAtTheirLine) {
  for (const int32_t code : {12420, 12510, 5002}) {
    Played played;
    play(played, {op(1, 0, 1), line(code, 0), op(2, 0, 1)});
    EXPECT_EQ(played.trace, "-1:0:0:10220 -1:0:1:" + std::to_string(code)) << code;  // no end-of-list line
    EXPECT_EQ(played.game.variables.peek(2), 0) << code;
  }
}

TEST(Interpreter, ARunStopsAtItsLineLimitNamingTheLoopAndMapEventsRunTheirActivePage) {
  Played endless;
  play(endless, {op(1, 0, 0), line(12210, 0), line(11610, 1, {1}), line(10, 1), line(22210, 0)}, {}, {}, 0, {}, 500);
  EXPECT_NE(endless.stopped.find("the run executed more than 500 lines (--max-lines): it was in the loop that goes back "
                                 "to line 2"),
            std::string::npos)
      << endless.stopped;

  testgame::Page first, second, third;
  first.lines = {op(1, 0, 1)};
  second.lines = {op(1, 0, 2)};
  second.conditionFlags = 1;  // switch 4
  second.switchA = 4;
  third.lines = {op(1, 0, 3)};
  third.conditionFlags = 4;  // variable 2 != 0
  third.variable = 2;
  third.comparison = 5;
  Played active;
  play(active, {}, {}, {{3, "Chest", 0, 0, {first, second, third}}}, 3);
  EXPECT_EQ(active.trace, "3:1:0:10220 3:1:1:0");
}

}  // namespace
}  // namespace vesk
