// Watchlists through the callbacks: scenarios of comments, game changes and event commands,
// each with the boxes it must bring.
#include <cmath>
#include <functional>
#include <limits>

#include "shell/debugger_state.h"
#include "tests/plugin_fixture.h"

namespace vesk::testing {
namespace {

class WatchTest : public PluginTest {
 public:
  // The ID is a double, as numbers in a comment are, so that scenarios can pass fractions and NaN.
  void watchSwitch(double id) { comment("add_switch_watch", {number(id)}); }
  void watchVariable(double id) { comment("add_variable_watch", {number(id)}); }
  void setSwitch(int32_t id, bool on) { game.switches.write(id, on ? 1 : 0); }
  void setVariable(int32_t id, int32_t value) { game.variables.write(id, value); }
  // Any event command: the watch reports run before every one.
  void step(int32_t eventId = 5, int32_t pageId = 2, int32_t lineId = 14) { command(1, {}, eventId, pageId, lineId); }
};

Box switchBox(std::string text) { return Box{"Switch Watchlist Update", std::move(text), kInfo}; }
Box variableBox(std::string text) { return Box{"Variable Watchlist Update", std::move(text), kInfo}; }
// Matches the default arguments of step() and must change with them. It must also stay above
// kScenarios, whose initializers read it.
const std::string kAt = "EventID: 5\nEventPage: 2\nEventLine: 14\n\n";

struct Scenario {
  const char* what;
  std::function<void(WatchTest&)> play;
  // Compared in full and in order; an empty list means that no box may appear.
  std::vector<Box> expected;
};

const Scenario kScenarios[] = {
    {"two switches change on a map event",
     [](WatchTest& t) {
       t.setSwitch(10, true);
       // The stored values are 0 for switch 3 and 1 for switch 10, which was turned on before the
       // add. Switch 4 never changes, so the box must leave it out.
       t.watchSwitch(3), t.watchSwitch(10), t.watchSwitch(4);
       t.setSwitch(3, true), t.setSwitch(10, false);
       t.step();
     },
     {switchBox(kAt + "Switch[3] changed from 0 to 1\nSwitch[10] changed from 1 to 0\n")}},
    {"common event header, line as passed",
     [](WatchTest& t) {
       // A positive event ID gives a header with ID and page. The next two steps pass -7 and 0,
       // which give a common event header with the sign dropped and no page.
       t.watchVariable(8), t.setVariable(8, 5), t.step(1, 1, 0);
       t.watchVariable(8), t.setVariable(8, -3), t.step(-7, 3, 0);
       t.setVariable(8, 4), t.step(0, 3, 2);
     },
     {variableBox("EventID: 1\nEventPage: 1\nEventLine: 0\n\nVariable[8] changed from 0 to 5\n"),
      variableBox("Common EventID: 7\nEventLine: 0\n\nVariable[8] changed from 5 to -3\n"),
      variableBox("Common EventID: 0\nEventLine: 2\n\nVariable[8] changed from -3 to 4\n")}},
    {"changes in ascending signed order, added out of order, unchanged items left out",
     [](WatchTest& t) {
       for (int id : {30, 2, 17, 9}) t.watchVariable(id);
       // The smallest int32 is written as a subtraction because 2147483648 does not fit an int, so
       // negating it would give a wider type.
       t.setVariable(30, -1), t.setVariable(2, 2147483647), t.setVariable(9, -2147483647 - 1);
       t.step();
     },
     {variableBox(kAt + "Variable[2] changed from 0 to 2147483647\nVariable[9] changed from 0 to -2147483648\n"
                        "Variable[30] changed from 0 to -1\n")}},
    {"both lists: switch box first, each its own text",
     [](WatchTest& t) {
       // The variable is watched and changed first, yet the switch box must come first: the order
       // does not follow the adds.
       t.watchVariable(1), t.watchSwitch(1);
       t.setVariable(1, 12), t.setSwitch(1, true);
       t.step();
     },
     {switchBox(kAt + "Switch[1] changed from 0 to 1\n"), variableBox(kAt + "Variable[1] changed from 0 to 12\n")}},
    {"reported once, then quiet until the next change",
     [](WatchTest& t) {
       // The first report makes 1 the stored value. The second step is therefore silent, and the
       // last box says "from 1 to 2", not "from 0 to 2".
       t.watchVariable(4), t.setVariable(4, 1), t.step(), t.step(), t.setVariable(4, 2), t.step();
     },
     {variableBox(kAt + "Variable[4] changed from 0 to 1\n"), variableBox(kAt + "Variable[4] changed from 1 to 2\n")}},
    {"a change undone between two commands is not seen",
     [](WatchTest& t) {
       t.watchSwitch(6), t.step(), t.setSwitch(6, true), t.setSwitch(6, false), t.step();
     },
     {}},
    {"adding twice keeps one entry with the value of the second add, silently",
     [](WatchTest& t) {
       // 5.7 is cut to 5 and meets the existing entry, whose stored value becomes 9. Had the entry
       // kept its first value, this step would report 0 to 9.
       t.watchVariable(5), t.setVariable(5, 9), t.watchVariable(5.7), t.step();
       t.setVariable(5, 10), t.step();
     },
     {variableBox(kAt + "Variable[5] changed from 9 to 10\n")}},
    {"clear empties one list only, and an empty list stays cleared",
     [](WatchTest& t) {
       t.watchSwitch(1), t.watchVariable(1);
       // The parameter does not narrow the clearing, and the second clear meets an empty list.
       t.comment("clear_switch_watch", {number(1)});
       t.comment("clear_switch_watch");
       t.setSwitch(1, true), t.setVariable(1, 3), t.step();
       t.comment("clear_variable_watch");
       t.setVariable(1, 4), t.step();
       // Watching again stores the present value 1, so the change made while nothing was watched
       // is not reported, only the one from 1 to 0.
       t.watchSwitch(1), t.setSwitch(1, false), t.step();
     },
     {variableBox(kAt + "Variable[1] changed from 0 to 3\n"), switchBox(kAt + "Switch[1] changed from 1 to 0\n")}},
    {"IDs of 0 and below are kept but never change",
     [](WatchTest& t) {
       // -3.2 is cut toward zero to -3. NaN must end up as an ID other than -1, since two variable
       // entries are expected below.
       t.watchSwitch(0), t.watchSwitch(-3.2), t.watchVariable(-1), t.watchVariable(std::nan(""));
       t.setSwitch(1, true), t.setVariable(1, 1), t.step();
       EXPECT_EQ(debuggerState().switches.entries().size(), 2u);
       EXPECT_EQ(debuggerState().variables.entries().size(), 2u);
       // Added after 0 but found in front, because entries are kept in ascending signed order.
       EXPECT_EQ(debuggerState().switches.entries().front().id, -3);
     },
     {}},
    {"an ID beyond the lists grows them, and a later change is seen",
     [](WatchTest& t) {
       // The add itself grows each list to exactly the watched ID, before any write.
       t.watchSwitch(5000), t.watchVariable(kMaxGrowableId);
       EXPECT_EQ(t.game.switches.length(), 5000);
       EXPECT_EQ(t.game.variables.length(), kMaxGrowableId);
       // The first step must be silent: elements made by growing read 0, which is also the stored
       // value.
       t.step(), t.setSwitch(5000, true), t.setVariable(kMaxGrowableId, 8), t.step();
     },
     {switchBox(kAt + "Switch[5000] changed from 0 to 1\n"), variableBox(kAt + "Variable[1000000] changed from 0 to 8\n")}},
    {"an ID beyond the growth bound is kept, reads 0 and grows nothing",
     [](WatchTest& t) {
       // One past the bound is enough to stop growth; both lists must stay at length 0.
       t.watchVariable(2147483647), t.watchSwitch(kMaxGrowableId + 1.0);
       EXPECT_EQ(t.game.switches.length(), 0);
       EXPECT_EQ(t.game.variables.length(), 0);
       EXPECT_EQ(debuggerState().variables.entries().size(), 1u);
       t.step();
     },
     {}},
    {"a loaded game replaces values; the lists carry over and report the difference",
     [](WatchTest& t) {
       t.setSwitch(2, true), t.setVariable(3, 100);
       t.watchSwitch(2), t.watchVariable(3), t.watchVariable(4);
       t.comment("activate_script_debugging");
       // Only the game is replaced. The watch lists keep 1, 100 and 0 as stored values, and the
       // next step compares these with the new game.
       t.game = StandInGame{};  // the player loads a save in which all is zero but variable 4
       t.setVariable(4, 44);
       // Script debugging is active here, but the command code that step() sends brings no trace
       // box, so just the two watch boxes are expected.
       t.step();
       EXPECT_TRUE(debuggerState().scriptDebuggingActive);
     },
     {switchBox(kAt + "Switch[2] changed from 1 to 0\n"),
      variableBox(kAt + "Variable[3] changed from 100 to 0\nVariable[4] changed from 0 to 44\n")}},
};

TEST_F(WatchTest, Scenarios) {
  for (const Scenario& s : kScenarios) {
    // The scenarios share one fixture object, so watches, game values and boxes left by one row
    // would otherwise leak into the next.
    debuggerState() = DebuggerState{};
    game = StandInGame{};
    boxes.clear();
    s.play(*this);
    EXPECT_EQ(takeBoxes(), s.expected) << s.what;
  }
}

TEST_F(WatchTest, WatchThenTraceComeInThatOrderBeforeOneCommand) {
  watchSwitch(12), watchVariable(12);
  comment("activate_script_debugging");
  setSwitch(12, true), setVariable(12, 7);
  EXPECT_TRUE(command(10220, {0, 12, 0, 1, 0, 5}, -2, 0, 3));
  auto shown = takeBoxes();
  // Stops the test on a wrong count, since the lines below index three boxes.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], switchBox("Common EventID: 2\nEventLine: 3\n\nSwitch[12] changed from 0 to 1\n"));
  EXPECT_EQ(shown[1], variableBox("Common EventID: 2\nEventLine: 3\n\nVariable[12] changed from 0 to 7\n"));
  EXPECT_EQ(shown[2].caption, "Vesk EventScript Debugger");
  EXPECT_EQ(shown[2].text.substr(0, 31), "Common EventID: 2\nEventLine: 4\n");  // the trace counts from 1
}

TEST_F(WatchTest, AddingAndClearingShowNothing) {
  setVariable(2, 5);
  EXPECT_FALSE(comment("add_variable_watch", {number(2)}));
  EXPECT_FALSE(comment("add_switch_watch", {number(2)}));
  EXPECT_FALSE(comment("clear_variable_watch"));
  // The second clear finds the list already empty and must behave the same.
  EXPECT_FALSE(comment("clear_variable_watch"));
  EXPECT_TRUE(takeBoxes().empty());
  EXPECT_TRUE(debuggerState().variables.empty());
  // Clearing the variable list must leave the switch watch in place.
  EXPECT_EQ(debuggerState().switches.entries().size(), 1u);
}

}  // namespace
}  // namespace vesk::testing
