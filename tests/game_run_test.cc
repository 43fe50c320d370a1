// `vesk-sim run` and a script's `call`: the game's own event scripts through the plugin, with
// every box placed where the game shows it, the state at the end and the run's stops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/game_writer.h"
#include "tests/sim_run.h"

namespace vesk::sim {
namespace {

using testgame::comment;
using testgame::Line;

// Runs small games through vesk-sim and checks exit status, output and error text. SetUp builds
// one game with five common events and a one-event map, then writes it with a save to a temporary
// directory, which every test passes to runSim. Control flows from a written event list through
// the simulator into JSON or readable output, and the tests search that with plain substring
// matches. Expected line numbers come from the order in which SetUp appends lines, so inserting
// one shifts the numbers in the assertions.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test gets a fresh fixture object, so each has its own directory and no files carry over
// between tests.
class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vesk_runXXXXXX";
    dir_ = mkdtemp(pattern);
    testgame::Game game;
    game.switchCount = 10;
    game.variableCount = 10;
    std::vector<Line> start = comment({"@add_variable_watch 1"});
    for (const Line& l : comment({"@activate_script_debugging"})) start.push_back(l);
    // Sets variable 1 to 2000000, so that multiplying it by 2000 on the next line passes the
    // 32-bit range.
    start.push_back(Line{10220, 0, "", {0, 1, 1, 0, 0, 2000000, 0}});
    start.push_back(Line{10220, 0, "", {0, 1, 1, 3, 0, 2000, 0}});  // 4e9: the engine holds 9,999,999
    start.push_back(Line{12330, 0, "", {0, 2}});
    for (const Line& l : comment({"@assert_variable 1, 9999999, \"held at the limit\""})) start.push_back(l);
    // Each branch turns on a different switch, 5 for Left and 6 for Right, so the end state alone
    // shows which option was taken.
    const std::vector<Line> choice = {Line{10140, 0, "Left/Right", {0}}, Line{20140, 0, "Left", {0}},
                                      Line{10210, 1, "", {0, 5, 5, 0}}, Line{10, 1, "", {}},
                                      Line{20140, 0, "Right", {1}}, Line{10210, 1, "", {0, 6, 6, 0}},
                                      Line{10, 1, "", {}}, Line{20141, 0, "", {}}};
    // Events 3 and 4 are meant to stop a run: Broken calls event 99, which is not in this list,
    // and Waiting loops with no way out.
    game.commonEvents = {{1, "Start", start, 5},
                         {2, "Helper", {Line{10210, 0, "", {0, 3, 3, 0}}}, 5},
                         {3, "Broken", {Line{12330, 0, "", {0, 99}}}, 5},
                         {4, "Waiting", {Line{12210, 0, "", {}}, Line{11610, 1, "", {2}}, Line{10, 1, "", {}},
                                         Line{22210, 0, "", {}}}, 5},
                         {5, "Choice", choice, 5}};
    testgame::Page plain, lit;
    plain.lines = {Line{10220, 0, "", {0, 4, 4, 0, 0, 1, 0}}};
    lit.lines = comment({"@assert_switch 3, ON, \"the lamp is lit\""});
    // Page 2 depends on switch 3, which nothing in this game turns on. Only the save below or an
    // explicit page number reaches it.
    lit.conditionFlags = 1;
    lit.switchA = 3;
    game.maps = {{2, "Hall", {{7, "Lamp", 3, 4, {plain, lit}}}, 0}};
    game.startMap = 2;
    testgame::writeGame(dir_, game);
    // The third switch byte is 1, so switch 3 is ON; no variables are stored and the map is 2.
    testgame::writeFile(dir_ + "/Save01.lsd", testgame::saveFile({0, 0, 1}, {}, 2));
  }
  // Runs after failed assertions as well, so a failing test still removes its directory.
  void TearDown() override { EXPECT_EQ(std::system(("rm -rf " + dir_).c_str()), 0); }
  std::string dir_;
};

// The prediction wraps at 32 bits: 2000000 * 2000 is 4000000000, and less 4294967296 that gives
// -294967296. The stored value is 9999999, and both must appear in the output.
TEST_F(GameRun, ACommonEventRunsThroughThePluginWithItsPlacesTheEnginesArithmeticAndItsEndState) {
  SimRun run = runSim("run --json --lines " + dir_ + " common 1");
  EXPECT_EQ(run.status, 0) << run.err;
  const char* expected[] = {
      "{\"type\":\"line\",\"common_event\":1,\"line\":1,\"code\":12410}\n"
      "{\"type\":\"comment\",\"common_event\":1,\"common_event_name\":\"Start\",\"line\":1,\"name\":\"add_variable_watch\"",
      "\"text\":\"Common EventID: 1\\nEventLine: 4\\n\\nCommand: Variable Operations\\nOperation: Variable[1] * 2000\\n\\n"
      "Variable[1] * 2000\\n2000000 * 2000 = -294967296\"}\n"
      "{\"type\":\"stored\",\"common_event\":1,\"common_event_name\":\"Start\",\"line\":4,\"variable\":1,\"value\":9999999,"
      "\"predicted\":-294967296}\n",
      // The called common event's lines, at its own position, its end-of-list line included.
      "{\"type\":\"line\",\"common_event\":2,\"line\":1,\"code\":10210}\n{\"type\":\"box\",\"common_event\":2,"
      "\"common_event_name\":\"Helper\",\"line\":1,\"caption\":\"Vesk EventScript Debugger\"",
      "{\"type\":\"line\",\"common_event\":2,\"line\":2,\"code\":0}\n{\"type\":\"line\",\"common_event\":1,\"line\":6,",
      "\"keyword\":\"assert_variable\",\"id\":1,\"expected\":9999999,\"actual\":9999999,\"held\":true",
      "{\"type\":\"line\",\"common_event\":1,\"line\":7,\"code\":0}\n"
      "{\"type\":\"state\",\"switches\":{\"3\":true},\"variables\":{\"1\":9999999}}\n"
      "{\"type\":\"summary\",\"boxes\":5,\"failed_assertions\":0,\"failed_lines\":[]}\n",
  };
  // The parts must be found in this order, each search starting where the previous match began.
  // Starting there and not after its end allows neighbouring parts to overlap, but two identical
  // parts in a row would both match the same text.
  size_t at = 0;
  for (const char* part : expected) {
    const size_t found = run.out.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n---\n" << run.out;
    at = found;
  }
  SimRun readable = runSim("run --lines " + dir_ + " common 1");
  EXPECT_TRUE(has(readable.out, "vesk-sim: the game's texts are read as code page ")) << readable.out;
  EXPECT_TRUE(has(readable.out, "\n  . common event 1 'Start', line 5: Call common event 2 'Helper'\n")) << readable.out;
  EXPECT_TRUE(has(readable.out, "\n  . common event 2 'Helper', line 1: Switch[0003] = ON\n")) << readable.out;
  EXPECT_TRUE(has(readable.out, "\n  . common event 2 'Helper', line 2: (end of list)\n")) << readable.out;
  // The JSON line records hold the readable form only when asked: runs without it keep their cost.
  EXPECT_FALSE(has(run.out, "\"text\":\"Call")) << run.out;
  SimRun withText = runSim("run --json --lines --line-text " + dir_ + " common 1");
  EXPECT_TRUE(has(withText.out, "{\"type\":\"line\",\"common_event\":1,\"line\":5,\"code\":12330,"
                                "\"text\":\"Call common event 2 'Helper'\"}\n"))
      << withText.out;
  EXPECT_TRUE(has(readable.out, "+-- [information] Vesk EventScript Debugger -- common event 2 'Helper', line 1\n"));
  EXPECT_TRUE(has(readable.out, "+-- [ OK ]\n  the game stores 9999999 in Variable[1], not -294967296"));
  EXPECT_TRUE(has(readable.out, "vesk-sim: at the end, switches ON: 3; variables not 0: [1]=9999999\n"));
}

TEST_F(GameRun, AMapEventRunsTheActivePageOfTheStartingState) {
  // Without a save switch 3 is OFF, so page 1 runs and leaves variable 4 at 1.
  SimRun fresh = runSim("run --json " + dir_ + " map 2 event 7");
  EXPECT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_TRUE(has(fresh.out, "{\"type\":\"state\",\"switches\":{},\"variables\":{\"4\":1}}")) << fresh.out;
  SimRun saved = runSim("run --json --save " + dir_ + "/Save01.lsd " + dir_ + " map 2 event 7");
  EXPECT_EQ(saved.status, 0) << saved.err;  // switch 3 is ON in the save: page 2
  EXPECT_TRUE(has(saved.out, "{\"type\":\"comment\",\"map\":2,\"map_name\":\"Hall\",\"event\":7,\"event_name\":\"Lamp\","
                             "\"x\":3,\"y\":4,\"page\":2,\"line\":1,\"name\":\"assert_switch\""))
      << saved.out;
  // Naming the page bypasses its condition: page 2 runs with switch 3 still OFF, its assertion
  // fails, and a failed assertion gives status 1, not the 2 of a stopped run.
  SimRun page = runSim("run " + dir_ + " map 2 event 7 page 2");
  EXPECT_EQ(page.status, 1);
  EXPECT_EQ(page.err, "map 2 'Hall', event 7 'Lamp' at (3,4), page 2, line 1: assertion failed: 'the lamp is lit'\n");
}

TEST_F(GameRun, WhatTheGameWouldEndOnAndEndlessLoopsStopTheRunWithExitTwo) {
  SimRun broken = runSim("run --json " + dir_ + " common 3");
  EXPECT_EQ(broken.status, 2);
  EXPECT_EQ(broken.err, "vesk-sim: the run stopped: common event 3, line 1: calls common event 99, which does not "
                        "exist: the game ends here with an error\n");
  // The same stop is also a JSON record on standard output, so a consumer of the records need not
  // parse the error text.
  EXPECT_TRUE(has(broken.out, "{\"type\":\"error\",\"common_event\":3,\"common_event_name\":\"Broken\",\"line\":1,"))
      << broken.out;
  SimRun waiting = runSim("run --max-lines 300 " + dir_ + " common 4");
  EXPECT_EQ(waiting.status, 2);
  // The match ends before the current line number, so the test does not depend on where in the
  // loop the limit falls.
  EXPECT_TRUE(has(waiting.err, "the run executed more than 300 lines (--max-lines): it was in the loop that goes back "
                               "to line 1 (now at line "))
      << waiting.err;
  EXPECT_TRUE(has(waiting.err, "common event 4 'Waiting', line 2: warning: Key Input waits for the player: it stores 0 "
                               "in variable 2 (key=N)\n"))
      << waiting.err;
  // Event 12 is not in the game, and the next call leaves out the event number; both give status
  // 2.
  EXPECT_EQ(runSim("run " + dir_ + " common 12").status, 2);
  EXPECT_EQ(runSim("run " + dir_ + " common").status, 2);
}

TEST_F(GameRun, WhatIsNotModelledWarnsOnceAndIsSetOnTheCommandLineOrInAScript) {
  SimRun first = runSim("run --json " + dir_ + " common 5");
  EXPECT_EQ(first.status, 0) << first.err;
  // Compared whole and not searched, so a repeated or additional warning would fail here.
  EXPECT_EQ(first.err, "common event 5 'Choice', line 1: warning: Show Choices waits for the player: it takes option 1 "
                       "(choice=N)\n");
  EXPECT_TRUE(has(first.out, "\"switches\":{\"5\":true}")) << first.out;
  // With --strict the same unanswered choice ends with status 2, where the first run only warned
  // and returned 0.
  EXPECT_EQ(runSim("run --strict " + dir_ + " common 5").status, 2);
  SimRun right = runSim("run --json --assume choice=2 " + dir_ + " common 5");
  EXPECT_TRUE(has(right.out, "\"switches\":{\"6\":true}")) << right.out;
  // The menu has two options, so 7 is outside its range and is refused.
  EXPECT_EQ(runSim("run --assume choice=7 " + dir_ + " common 5").status, 2);

  // A CI script sets the state, runs the game's event and asserts on what it left.
  SimRun script = runSim("--json SCRIPT", "game " + dir_ + "\nassume choice=2\ncall common 5\nvariable 9 = 1\n"
                                          "common 0\n@assert_switch 6, ON, \"right was taken\"\n");
  EXPECT_EQ(script.status, 0) << script.out << script.err;
  EXPECT_TRUE(has(script.out, "{\"type\":\"assertion\",\"line\":6,\"keyword\":\"assert_switch\",\"id\":6")) << script.out;
  EXPECT_EQ(runSim("SCRIPT", "call common 5\n").status, 2);  // no game named
}

}  // namespace
}  // namespace vesk::sim
