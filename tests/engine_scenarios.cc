// What a game author sees from a plugin that reads the runtime's own memory: assertions, watch
// reports and traces decided by the values the engine holds, lists grown the runtime's way, a
// loaded game, missing objects and IDs too large to grow to.
#include "tests/engine_scenarios.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "host/engine_layout.h"
#include "host/host_game.h"

namespace vesk::testing {

// Plays the engine's part towards a loaded plugin and compares the boxes it shows with what the
// game in memory should make it say. SetUp lays out the game first and then loads the plugin over
// it. The helpers comment() and command() build a record, pass it to the plugin and return its
// answer. Between calls a test changes the memory as the game would, and a later EXPECT_BOXES
// expects just the boxes shown since the one before. When lists differ, sameBoxes names the first
// difference and prints both.
CommentArgument numberArgument(double value) {
  std::ostringstream written;
  written << value;
  return CommentArgument{written.str(), value};
}

// The number is 0.0 for a text, even if the text itself consists of digits.
CommentArgument textArgument(std::string text) { return CommentArgument{std::move(text), 0.0}; }

namespace {
// Describes one byte for a failure message: an A gives 'A' (0x41), a newline just (0xa). A
// position at or past the end gives "the end", which is what the shorter text shows when it is a
// prefix of the longer.
std::string byteAt(const std::string& text, size_t at) {
  if (at >= text.size()) return "the end";
  // Without the unsigned cast, a byte such as 0xE9 could be negative and print as a long
  // sign-extended number.
  const auto byte = static_cast<unsigned char>(text[at]);
  std::ostringstream written;
  if (byte >= 0x20 && byte < 0x7F) written << "'" << text[at] << "' ";
  written << "(0x" << std::hex << static_cast<int>(byte) << ")";
  return written.str();
}

// Where two texts first differ, or npos when they are equal.
size_t firstDifference(const std::string& a, const std::string& b) {
  const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  // The search stops at the end of the shorter text, so "ab" and "abc" differ at 2; the texts are
  // equal only if both ends were reached.
  return inA == a.end() && inB == b.end() ? std::string::npos : static_cast<size_t>(inA - a.begin());
}

std::string listed(const std::vector<Box>& boxes) {
  std::ostringstream written;
  for (const Box& box : boxes) written << "\n    " << box;
  return boxes.empty() ? " none" : written.str();
}
}  // namespace

::testing::AssertionResult sameBoxes(const char* actualExpression, const char* expectedExpression,
                                     const std::vector<Box>& actual, const std::vector<Box>& expected) {
  std::ostringstream why;
  // Runs to the longer list's length, so a missing or surplus box is found as well. The loop ends
  // as soon as something has been written to `why`, which limits the message to the first
  // difference.
  for (size_t i = 0; i < std::max(actual.size(), expected.size()) && why.tellp() == 0; ++i) {
    if (i >= actual.size()) {
      why << "box " << i + 1 << " is missing: expected " << expected[i];
    } else if (i >= expected.size()) {
      why << "box " << i + 1 << " was not expected: " << actual[i];
    } else if (actual[i].style != expected[i].style) {
      why << "box " << i + 1 << ": style 0x" << std::hex << actual[i].style << ", expected 0x" << expected[i].style;
    } else {
      // Pairs of pointers let one loop compare both fields without copying the texts, caption
      // first.
      for (const auto& [field, got, wanted] : {std::tuple{"caption", &actual[i].caption, &expected[i].caption},
                                               std::tuple{"text", &actual[i].text, &expected[i].text}}) {
        const size_t at = firstDifference(*got, *wanted);
        if (at == std::string::npos) continue;
        why << "box " << i + 1 << ": " << field << " differs first at byte " << at << ": " << byteAt(*got, at)
            << ", expected " << byteAt(*wanted, at);
        // Stops after the caption if that differs, or a differing text would be appended to the
        // same message.
        break;
      }
    }
  }
  if (why.tellp() == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << why.str() << "\n  " << actualExpression << ":" << listed(actual) << "\n  "
                                       << expectedExpression << ":" << listed(expected);
}

void EnginePlugin::useCallbacks(void* onComment, void* onEventCommand) {
  // Both addresses are checked before either is stored, so a failed lookup leaves the plugin's
  // callbacks as they were. The casts below can't check that the functions have the expected
  // signature.
  if (onComment == nullptr || onEventCommand == nullptr) throw std::runtime_error("a callback is not exported");
  onComment_ = reinterpret_cast<OnCommentFunction>(onComment);
  onEventCommand_ = reinterpret_cast<OnEventCommandFunction>(onEventCommand);
}

// The vectors count from 0 and the IDs from 1: switch 3 is ON, variable 8 holds 6 and variable 12
// holds 7. The scenarios' expected texts depend on these values and on the four names below.
void EngineScenario::SetUp() {
  std::vector<uint8_t> switches(10);
  switches[2] = 1;
  std::vector<int32_t> variables(20);
  variables[7] = 6;
  variables[11] = 7;
  memory.newGameState(switches, variables);
  memory.newHeroCatalog({{1, memory.text("Alex")}});
  memory.newItemCatalog({{3, memory.text("Potion")}});
  memory.newMap({{5, memory.text("Door")}});
  plugin = loadEnginePlugin(memory);
  // A fatal failure in SetUp keeps the test body from running, so the scenarios can use `plugin`
  // without checking it.
  ASSERT_TRUE(plugin);
}

bool EngineScenario::comment(const std::string& name, const std::vector<CommentArgument>& arguments) {
  // Held in a local so that the record lives until the plugin has returned.
  const CommentRecord record = makeCommentRecord(name, arguments);
  return plugin->comment(record);
}

bool EngineScenario::command(int32_t code, std::vector<int32_t> parameters, int32_t eventId, int32_t pageId,
                             int32_t lineId) {
  EventCommand line(code, std::move(parameters));
  return plugin->command(line.record(), eventId, pageId, lineId);
}

namespace {
constexpr const char* kDoorHeader = "EventID: 5\nEventName: Door\nEventPage: 2\nEventLine: 14\n\n";
constexpr const char* kWatchHeader = "EventID: 5\nEventPage: 2\nEventLine: 13\n\n";
constexpr const char* kTrace = "Vesk EventScript Debugger";
}  // namespace

TEST_F(EngineScenario, AssertionsAreDecidedByTheValuesTheEngineHolds) {
  EXPECT_FALSE(comment("assert_variable", {numberArgument(12), numberArgument(7), textArgument("twelve is 7")}));
  EXPECT_FALSE(comment("assert_switch", {numberArgument(3), textArgument("ON"), textArgument("three is on")}));
  EXPECT_BOXES(boxes(), std::vector<Box>{});
  EXPECT_FALSE(comment("assert_variable", {numberArgument(12), numberArgument(8), textArgument("twelve is 8")}));
  EXPECT_FALSE(comment("assert_switch", {numberArgument(3), textArgument("OFF"), textArgument("three is off")}));
  EXPECT_BOXES(boxes(), (std::vector<Box>{{"Variable Assertion Failure", "twelve is 8", kError},
                                          {"Switch Assertion Failure", "three is off", kError}}));
  // A comment that isn't one of the plugin's commands is expected to return true and show nothing,
  // whereas the assertions above return false whether they hold or fail.
  EXPECT_TRUE(comment("show_choices", {numberArgument(1)}));
  EXPECT_BOXES(boxes(), std::vector<Box>{});
}

TEST_F(EngineScenario, WatchReportsNameWhatTheEngineChangedAndAnOnByteIsOn) {
  EXPECT_FALSE(comment("add_switch_watch", {numberArgument(3)}));
  EXPECT_FALSE(comment("add_variable_watch", {numberArgument(12)}));
  EXPECT_FALSE(comment("add_variable_watch", {numberArgument(8)}));
  // Nothing has changed since the watches were added, so the first command after them must stay
  // silent.
  EXPECT_TRUE(command(11410, {}));
  EXPECT_BOXES(boxes(), std::vector<Box>{});

  memory.setSwitch(3, 0);
  memory.setVariable(12, 12);
  memory.setVariable(8, -3);
  EXPECT_TRUE(command(11410, {}));
  // Changes are gathered in one box per list, and variable 8 comes before 12 although it was added
  // after it.
  EXPECT_BOXES(boxes(),
               (std::vector<Box>{
                   {"Switch Watchlist Update", std::string(kWatchHeader) + "Switch[3] changed from 1 to 0\n", kInfo},
                   {"Variable Watchlist Update",
                    std::string(kWatchHeader) + "Variable[8] changed from 6 to -3\nVariable[12] changed from 7 to 12\n",
                    kInfo}}));

  // The last reported state is OFF, so 0x80 gives one change from 0 to 1. Going on from 0x80 to 1
  // is ON to ON and must add no second report.
  memory.setSwitch(3, 0x80);  // the engine's ON need not be 1
  EXPECT_TRUE(command(11410, {}));
  memory.setSwitch(3, 1);
  EXPECT_TRUE(command(11410, {}));
  EXPECT_BOXES(boxes(), (std::vector<Box>{{"Switch Watchlist Update",
                                           std::string(kWatchHeader) + "Switch[3] changed from 0 to 1\n", kInfo}}));
}

TEST_F(EngineScenario, TracesNameTheMapEventTheItemAndTheHeroTheEngineHolds) {
  EXPECT_FALSE(comment("activate_script_debugging"));
  EXPECT_TRUE(command(10220, {0, 12, 0, 0, 4, 3, 0}));
  // An event ID of -4 is reported as common event 4, without an event name or page.
  EXPECT_TRUE(command(10220, {0, 12, 0, 1, 5, 1, 2}, -4, 0, 0));
  // The map has no event 6, so its name is empty. The sum 7 + 6 = 13 comes from the engine's
  // values for variables 12 and 8; the test never carries out a traced operation, so variable 12
  // still reads 7.
  EXPECT_TRUE(command(10220, {0, 12, 0, 1, 1, 8}, 6, 1, 0));
  EXPECT_TRUE(command(10210, {0, 3, 0, 1}));
  EXPECT_BOXES(boxes(),
               (std::vector<Box>{
                   {kTrace,
                    std::string(kDoorHeader) +
                        "Command: Variable Operations\nOperation: Variable[12] = Item (Potion): Item Held\n\n"
                        "Variable[12] before = 7",
                    kInfo},
                   {kTrace,
                    "Common EventID: 4\nEventLine: 1\n\nCommand: Variable Operations\n"
                    "Operation: Variable[12] + Hero (Alex) HP\n\nVariable[12] before = 7",
                    kInfo},
                   {kTrace,
                    "EventID: 6\nEventName: \nEventPage: 1\nEventLine: 1\n\nCommand: Variable Operations\n"
                    "Operation: Variable[12] + Variable[8]\n\nVariable[12] + Variable[8]\n7 + 6 = 13",
                    kInfo},
                   {kTrace,
                    std::string(kDoorHeader) +
                        "Command: Switch Operations\nOperation: Set Switch[3] OFF \n\nSwitch[3] before operation = ON",
                    kInfo}}));
}

TEST_F(EngineScenario, ReadsPastTheEndGrowBothListsThroughTheRuntime) {
  const uint32_t switchField = memory.switchValuesAddress();
  // Adding a watch reads the value at once, which is why the lists have already grown before any
  // command runs: to 15 bytes for the switches and 30 * 4 = 120 for the variables.
  EXPECT_FALSE(comment("add_switch_watch", {numberArgument(15)}));
  EXPECT_FALSE(comment("add_variable_watch", {numberArgument(30)}));
  ASSERT_EQ(memory.reallocations.size(), 2u);
  EXPECT_EQ(memory.reallocations[0].byteCount, 15);
  EXPECT_EQ(memory.reallocations[1].byteCount, 120);
  EXPECT_NE(memory.switchValuesAddress(), switchField);
  EXPECT_EQ(memory.switchCount(), 15);
  EXPECT_EQ(memory.variableCount(), 30);
  std::vector<uint8_t> switches(15);
  switches[2] = 1;
  EXPECT_EQ(memory.switches(), switches);  // old contents kept, the new tail cleared
  std::vector<int32_t> variables(30);
  variables[7] = 6;
  variables[11] = 7;
  EXPECT_EQ(memory.variables(), variables);

  // The watch took 0 from the cleared tail as its starting value. The plugin has to find the 5 in
  // the new block, without growing the list again.
  memory.setVariable(30, 5);
  EXPECT_TRUE(command(11410, {}));
  EXPECT_BOXES(boxes(), (std::vector<Box>{{"Variable Watchlist Update",
                                           std::string(kWatchHeader) + "Variable[30] changed from 0 to 5\n", kInfo}}));
  EXPECT_EQ(memory.reallocations.size(), 2u);
}

TEST_F(EngineScenario, ALoadedGameIsReadThroughTheNewObjectAndGrownWhereItIsShorter) {
  EXPECT_FALSE(comment("add_variable_watch", {numberArgument(12)}));
  EXPECT_FALSE(comment("add_variable_watch", {numberArgument(25)}));
  std::vector<int32_t> loaded(20);
  loaded[11] = 99;
  memory.newGameState(std::vector<uint8_t>(10), loaded);
  // The watch on variable 25 had already grown the first game's list; clearing the log leaves only
  // what the loaded game causes.
  memory.reallocations.clear();
  EXPECT_TRUE(command(11410, {}));
  // Variable 25 isn't in the report: it read 0 from the old list's cleared tail and reads 0 again
  // after the loaded list has grown to 25 * 4 = 100 bytes.
  EXPECT_BOXES(boxes(), (std::vector<Box>{{"Variable Watchlist Update",
                                           std::string(kWatchHeader) + "Variable[12] changed from 7 to 99\n", kInfo}}));
  ASSERT_EQ(memory.reallocations.size(), 1u);  // variable 25 lies past the loaded list's end
  EXPECT_EQ(memory.reallocations[0].byteCount, 100);
  EXPECT_EQ(memory.variableCount(), 25);
}

TEST_F(EngineScenario, MissingObjectsReadAsNothingAndGrowNothing) {
  EXPECT_FALSE(comment("activate_script_debugging"));
  memory.removeObject(EngineMemory::Anchor::kMap);
  memory.removeObject(EngineMemory::Anchor::kHeroes);
  memory.clearAnchor(EngineMemory::Anchor::kItems);
  // The item's and the hero's names come out as empty brackets, and the rest of the trace is
  // unaffected because the game state still exists.
  EXPECT_TRUE(command(10220, {0, 12, 0, 0, 4, 3, 1}));
  EXPECT_TRUE(command(10220, {0, 12, 0, 0, 5, 1, 0}));
  const std::string header = "EventID: 5\nEventName: \nEventPage: 2\nEventLine: 14\n\nCommand: Variable Operations\n";
  EXPECT_BOXES(
      boxes(),
      (std::vector<Box>{
          {kTrace, header + "Operation: Variable[12] = Item (): Item Equipped\n\nVariable[12] before = 7", kInfo},
          {kTrace, header + "Operation: Variable[12] = Hero () Level\n\nVariable[12] before = 7", kInfo}}));
  EXPECT_TRUE(memory.lookedUp.empty());

  // With tracing off, the boxes checked below can come only from the assertions and the watch.
  EXPECT_FALSE(comment("deactivate_script_debugging"));
  memory.removeObject(EngineMemory::Anchor::kGameState);
  // Without a game state the variable reads 0, so this assertion holds, while the switch reads OFF
  // and fails the one for ON. Watching variable 50 must not try to grow a list that isn't there.
  EXPECT_FALSE(comment("assert_variable", {numberArgument(12), numberArgument(0), textArgument("reads 0")}));
  EXPECT_FALSE(comment("assert_switch", {numberArgument(3), textArgument("ON"), textArgument("reads OFF")}));
  EXPECT_FALSE(comment("add_variable_watch", {numberArgument(50)}));
  EXPECT_TRUE(command(11410, {}));
  EXPECT_BOXES(boxes(), (std::vector<Box>{{"Switch Assertion Failure", "reads OFF", kError}}));
  EXPECT_TRUE(memory.reallocations.empty());
}

TEST_F(EngineScenario, IdsBeyondTheGrowthBoundReadAsNothingAndChangeNothing) {
  // The first ID past the bound. The assertion on it compares with 0 and shows no box, because
  // such a variable reads as 0.
  const double beyond = kMaxGrowableId + 1.0;
  EXPECT_FALSE(comment("add_variable_watch", {numberArgument(2147483647)}));
  EXPECT_FALSE(comment("add_switch_watch", {numberArgument(beyond)}));
  EXPECT_FALSE(comment("assert_variable", {numberArgument(beyond), numberArgument(0), textArgument("holds")}));
  // Variable 9 serves as a pointer here: the traced command names its target through it, so the
  // target is ID 2000000000. The trace must print that ID without growing the list towards it.
  memory.setVariable(9, 2000000000);
  EXPECT_FALSE(comment("activate_script_debugging"));
  EXPECT_TRUE(command(10220, {2, 9, 0, 0, 0, 1}));
  EXPECT_BOXES(boxes(), (std::vector<Box>{{kTrace,
                                           std::string(kDoorHeader) +
                                               "Command: Variable Operations\nOperation: Variable[ Varible[9] ] = 1\n\n"
                                               "Variable[2000000000] = 1",
                                           kInfo}}));
  EXPECT_TRUE(memory.reallocations.empty());
  EXPECT_EQ(memory.switchCount(), 10);
  EXPECT_EQ(memory.variableCount(), 20);
}

}  // namespace vesk::testing
