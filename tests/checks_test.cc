// The script checks of `vesk-sim lint`: for each check, games that must draw it (invalid) and
// near-misses that must not (valid); grouping by cause; the baseline.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "checks/game_lint.h"
#include "codepage/codepage.h"
#include "tests/game_writer.h"
#include "tests/sim_run.h"

namespace vesk::sim {
namespace {

using testgame::Line;

// Writes small games to a temporary directory, lints them and compares the check ids reported with
// the ids expected. baseGame builds a game around a case's command lines; lintedIds writes it,
// deletes map 2's file, runs lintGame and reduces the groups that Capture collected to one id
// each. The table test sends every case through that pair, and the tests of grouping and of the
// baseline use it too, then look into the Capture for places, messages and counts. The last test
// runs the command line through runSim instead.
class Capture final : public LintReport {
 public:
  void finding(const std::vector<Finding>& group) override { groups.push_back(group); }
  void error(const gamefiles::GameFileError& e) override { errors.push_back(e.what()); }
  void summary(const LintSummary& s) override { summary_ = s; }
  std::vector<std::vector<Finding>> groups;
  std::vector<std::string> errors;
  LintSummary summary_;
};

// mkdtemp replaces the six X's in place, so the pattern must be a writable array and not a
// literal. Whoever calls this removes the directory.
std::string tempDir() {
  char pattern[] = "/tmp/vesk_checksXXXXXX";
  return mkdtemp(pattern);
}

// A game of two maps (map 2's file missing), 10 switches, 10 variables and three common events;
// `setUp` adds what a case needs.
struct Case {
  const char* name;
  std::vector<Line> common;  // common event 1's lines (called by map 1's event 1, so it is used)
  std::vector<Line> page;    // map 1, event 1, page 1's lines
  std::vector<std::string> expected;  // the check ids found, in order; empty: none
  void (*setUp)(testgame::Game&) = nullptr;
};

// `setUp` runs last, on the finished game, so it can reach into pages that already exist, as
// needsSwitch7 does with event 2's page, or replace whole lists such as the battle pages.
testgame::Game baseGame(const Case& c) {
  testgame::Game game;
  game.switchCount = 10;
  game.variableCount = 10;
  // Common event 2 has no lines and nothing calls it, yet the rows that expect no finding still
  // hold with it there: an empty common event must not be reported as unused.
  game.commonEvents = {{1, "Helper", c.common, 5}, {2, "Free slot", {}, 5}};
  testgame::Page page, other;
  page.lines = c.page;
  page.lines.push_back(Line{12330, 0, "", {0, 1}});  // keeps common event 1 in use
  other.lines = {Line{11410, 0, "", {1}}};
  // Event 1 has two pages and event 2 has one. The call rows depend on this: page 3 of event 2 is
  // missing, while page 2 of the calling event itself is there.
  game.maps = {{1, "Town", {{1, "Guard", 3, 4, {page, other}}, {2, "Sign", 5, 5, {other}}}, 0}, {2, "Lost", {}, 0}};
  game.startMap = 1;
  if (c.setUp) c.setUp(game);
  return game;
}

// Gives one id for each group, in the order reported, so several findings with one cause count
// once. The groups stay in `capture` for a closer look after the directory is gone.
std::vector<std::string> lintedIds(const testgame::Game& game, Capture& capture, const LintOptions& options = {}) {
  const std::string dir = tempDir();
  testgame::writeGame(dir, game);
  unlink((dir + "/Map0002.lmu").c_str());
  const Codepage codepage(1252);
  lintGame(dir, codepage, capture, options);
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
  std::vector<std::string> ids;
  for (const auto& group : capture.groups) {
    // Each game linted here has lost map 2's file, so that finding would appear in every list. It
    // is left out of the ids only; capture.groups still holds it.
    if (std::string(group.front().check->id) != "map-file-missing") ids.push_back(group.front().check->id);
  }
  return ids;
}

// The information severity has to be named as well, because the table covers unused-common-event,
// which belongs to it. A result of choose that tests false means the list was accepted.
LintOptions everything() {
  LintOptions options;
  EXPECT_FALSE(options.checks.choose("error,warning,information", true));
  return options;
}

// Event 2's first page needing switch 7 ON, or variable 3 at 5 or more: the condition cases' page.
void needsSwitch7(testgame::Game& g) {
  // Flag 1 makes the page wait on switchA. Switch 7 lies within the ten the game declares, so the
  // condition itself draws no id-beyond-database.
  g.maps[0].events[1].pages[0].conditionFlags = 1;
  g.maps[0].events[1].pages[0].switchA = 7;
}
// Flag 4 makes the page wait on the variable. `comparison` keeps its default, which the rows count
// on to mean "at least": a write of 6 is expected to satisfy the 5 set here.
void needsVariable3At5(testgame::Game& g) {
  auto& p = g.maps[0].events[1].pages[0];
  p.conditionFlags = 4;
  p.variable = 3;
  p.value = 5;
}

// Hundreds of pages waiting on switches 1 to 9, which only the events after the first half turn
// on, and event 2's page waiting on switch 10, which nothing turns on: the conditions met on the way
// are let go as the walk goes on, the one never met is still found.
void manyPagesMetLaterOneNever(testgame::Game& g) {
  // Starts at 3 because events 1 and 2 exist already. The remainder by 9 spreads the waiting pages
  // over switches 1 to 9 and leaves switch 10 to event 2 alone.
  for (int32_t e = 3; e < 400; ++e) {
    testgame::Page page;
    page.conditionFlags = 1;
    page.switchA = e % 9 + 1;
    // The offset of 4 keeps a page from turning on the switch it waits on itself: event 200 waits
    // on switch 3 (200 % 9 + 1) and turns on switch 7 (204 % 9 + 1).
    if (e >= 200) page.lines = {Line{10210, 0, "", {0, (e + 4) % 9 + 1, 0, 0}}};
    g.maps[0].events.push_back({e, "Waiting", 1, 1, {page}});
  }
  // Set after the loop, but on event 2, which stands before all the pages added. Its condition is
  // therefore met early in the list and must still be remembered at the end.
  g.maps[0].events[1].pages[0].conditionFlags = 1;
  g.maps[0].events[1].pages[0].switchA = 10;
}

// Common event 1 writing variables 10 down to 1 the value `base` + their own ID, again and again
// (thousands of repeats, as real games write), and then variable 3 the value `last`; event 2's
// page needing variable 3 at `base` + 5 or more. A base of 1000 takes the values past the small
// ones that are kept apart.
template <int32_t base, int32_t last>
void repeatedWritesThenVariable3(testgame::Game& g) {
  // The 400 rounds of ten writes give 4000 lines. Variable 3 gets only `base` + 3 from them, short
  // of the `base` + 5 needed, so `last` decides the case: with base 0, a 5 satisfies the page and
  // a 4 does not. Variables 5 to 10 do get enough, so a check that mixed up the IDs would wrongly
  // find the condition met.
  std::vector<Line>& lines = g.commonEvents[0].lines;
  for (int round = 0; round < 400; ++round) {
    for (int32_t id = 10; id >= 1; --id) lines.push_back(Line{10220, 0, "", {0, id, 0, 0, 0, base + id, 0}});
  }
  lines.push_back(Line{10220, 0, "", {0, 3, 0, 0, 0, last, 0}});
  needsVariable3At5(g);
  // Must follow needsVariable3At5, which sets the value to 5: for a base of 1000 this raises it to
  // 1005, and in the other order the 5 would remain.
  g.maps[0].events[1].pages[0].value = base + 5;
}

// Event 2's page needing variable `id` `comparison` `value` (0 ==, 1 >=, 2 <=, 3 >, 4 <, 5 !=).
template <int32_t id, int32_t comparison, int32_t value>
void needsVariable(testgame::Game& g) {
  // The numbers are template arguments because `setUp` is a plain function pointer and cannot
  // carry captured values; each set of numbers makes a function of its own.
  auto& p = g.maps[0].events[1].pages[0];
  p.conditionFlags = 4;
  p.variable = id;
  p.comparison = comparison;
  p.value = value;
}

// A whole branch with its else, as the structure check wants it: 12010 opens it, the body stands
// one level deeper and ends with a code 10 line, 22010 starts the else, whose body is that closing
// line alone, and 22011 ends the branch at the level where it began.
const std::vector<Line> kBranch = {Line{12010, 0, "", {0, 1, 0, 0, 0, 1}}, Line{10210, 1, "", {0, 2, 0, 0}},
                                   Line{10, 1, "", {}},
                                   Line{22010, 0, "", {}},
                                   Line{10, 1, "", {}},
                                   Line{22011, 0, "", {}}};

TEST(LintChecks, EachCheckFindsItsFaultAndLeavesItsNearMissesAlone) {
  // The ids found must equal the expected list exactly, so a near-miss also fails when some other
  // check speaks up, and a row that trips two checks names both in report order. Most faults stand
  // beside a row that differs in one point: 63 and 65 written do not make "equals 64" hold, while
  // a single 64 does. A new row should keep its IDs within 1 to 10 unless it means to draw
  // id-beyond-database.
  const Case cases[] = {
      // call-missing
      {"a call of a common event the database lacks", {Line{12330, 0, "", {0, 99}}}, {}, {"call-missing"}},
      {"a call of an event the map lacks", {}, {Line{12330, 0, "", {1, 9, 1}}}, {"call-missing"}},
      {"a call of a page the event lacks", {}, {Line{12330, 0, "", {1, 2, 3}}}, {"call-missing"}},
      {"a call of this event's own page", {}, {Line{12330, 0, "", {1, 10005, 2}}}, {}},
      {"a call of a map event from a common event: its map is not known", {Line{12330, 0, "", {1, 9, 1}}}, {}, {}},
      {"a call through variables", {}, {Line{12330, 0, "", {2, 1, 2}}}, {}},
      {"a battle page calling a missing common event", {}, {}, {"call-missing"},
       [](testgame::Game& g) { g.battlePages = {{Line{1005, 0, "", {77}}}}; }},
      // jump-missing-label
      {"a jump to a label the list lacks", {}, {Line{12120, 0, "", {5}}}, {"jump-missing-label"}},
      {"a jump to a label further down", {}, {Line{12120, 0, "", {5}}, Line{11410, 0, "", {1}}, Line{12110, 0, "", {5}}}, {}},
      // transfer-missing-map
      {"a transfer to a map the tree lacks", {}, {Line{10810, 0, "", {9, 1, 1, 0}}}, {"transfer-missing-map"}},
      {"a transfer to a map whose file is missing", {}, {Line{10810, 0, "", {2, 1, 1, 0}}}, {"transfer-missing-map"}},
      {"a transfer to a map that is there", {}, {Line{10810, 0, "", {1, 1, 1, 0}}}, {}},
      // broken-structure
      {"an else without its branch", {}, {Line{22010, 0, "", {}}}, {"broken-structure"}},
      {"an end-of-block line at the top level", {}, {Line{10, 0, "", {}}}, {"broken-structure"}},
      {"a branch whose body is not closed", {}, {Line{12010, 0, "", {0, 1, 0}}, Line{10210, 1, "", {0, 2, 0, 0}},
                                                 Line{22011, 0, "", {}}}, {"broken-structure"}},
      {"a line deeper than its block allows", {}, {Line{10210, 2, "", {0, 2, 0, 0}}}, {"broken-structure"}},
      {"a loop without its end", {}, {Line{12210, 0, "", {}}, Line{11410, 1, "", {1}}, Line{10, 1, "", {}}},
       {"broken-structure"}},
      {"a branch with an else, choices and a battle without handlers", {},
       [] {
         // Built by a lambda that is called on the spot, because a braced list cannot take in the
         // lines of kBranch.
         std::vector<Line> lines = kBranch;
         // Each of the two choices, A and B, ends with its own code 10 line one level deeper, and
         // 20141 closes them both. The 10710 line follows with no handler lines after it, which
         // must not count as an unfinished block.
         for (const Line& l : {Line{10140, 0, "A/B", {0}}, Line{20140, 0, "A", {0}}, Line{10, 1, "", {}},
                               Line{20140, 0, "B", {1}}, Line{10, 1, "", {}}, Line{20141, 0, "", {}},
                               Line{10710, 0, "", {0, 1}}}) {
           lines.push_back(l);
         }
         return lines;
       }(),
       {}},
      // id-beyond-database
      {"a switch beyond the database", {}, {Line{10210, 0, "", {0, 11, 0, 0}}}, {"id-beyond-database"}},
      {"a variable below 1", {}, {Line{10220, 0, "", {0, 0, 0, 0, 0, 1, 0}}}, {"id-beyond-database"}},
      {"a branch on a variable beyond the database", {}, {Line{12010, 0, "", {1, 25, 0, 1, 0, 0}},
                                                          Line{10, 1, "", {}}, Line{22011, 0, "", {}}},
       {"id-beyond-database"}},
      {"a page condition beyond the database", {}, {}, {"id-beyond-database", "condition-never-set"},
       [](testgame::Game& g) {
         g.maps[0].events[1].pages[0].conditionFlags = 1;
         // Switch 11 is one past the ten declared, and no line turns it on either, so this single
         // condition draws both ids. Its near-miss is the row below, which uses switch 10.
         g.maps[0].events[1].pages[0].switchA = 11;
       }},
      {"the last switch the database declares", {}, {Line{10210, 0, "", {0, 10, 0, 0}}}, {}},
      // condition-never-set
      {"a page waiting on a switch nothing turns on", {}, {Line{10210, 0, "", {0, 7, 0, 1}}}, {"condition-never-set"},
       needsSwitch7},
      {"a variable condition nothing makes hold", {}, {Line{10220, 0, "", {0, 3, 0, 0, 0, 2, 0}}},
       {"condition-never-set"},
       needsVariable3At5},
      {"a switch turned on only in a battle, walked after the page", {}, {}, {},
       [](testgame::Game& g) {
         // The only line that turns switch 7 on stands in a battle page. A condition judged as
         // soon as its page is walked would be reported here by mistake.
         g.battlePages = {{Line{10210, 0, "", {0, 7, 0, 0}}}};
         needsSwitch7(g);
       }},
      {"a variable set only in a battle, walked after the page", {}, {}, {},
       [](testgame::Game& g) {
         // Writes 5, the smallest value that satisfies the condition, so this row also covers the
         // edge of the comparison.
         g.battlePages = {{Line{10220, 0, "", {0, 3, 0, 0, 0, 5, 0}}}};
         needsVariable3At5(g);
       }},
      {"a variable condition one of many writes makes hold", {},
       {Line{10220, 0, "", {0, 5, 0, 0, 0, 9, 0}}, Line{10220, 0, "", {0, 3, 0, 0, 0, 2, 0}},
        Line{10220, 0, "", {0, 1, 0, 0, 0, 5, 0}}, Line{10220, 0, "", {0, 3, 0, 0, 0, 5, 0}},
        Line{10220, 0, "", {0, 3, 0, 0, 0, 2, 0}}},
       {},
       needsVariable3At5},
      {"the value written to other variables only", {},
       {Line{10220, 0, "", {0, 5, 0, 0, 0, 9, 0}}, Line{10220, 0, "", {0, 3, 0, 0, 0, 2, 0}},
        Line{10220, 0, "", {0, 1, 0, 0, 0, 5, 0}}, Line{10220, 0, "", {0, 4, 0, 0, 0, 7, 0}}},
       {"condition-never-set"},
       needsVariable3At5},
      {"the value written, beside a write below ID 1", {},
       {Line{10220, 0, "", {0, -4, 0, 0, 0, 5, 0}}, Line{10220, 0, "", {0, 3, 0, 0, 0, 6, 0}}},
       {"id-beyond-database"},
       needsVariable3At5},
      {"hundreds of pages met further on, one never", {}, {}, {"condition-never-set"}, manyPagesMetLaterOneNever},
      {"an autorun common event whose switch nothing turns on", {}, {}, {"condition-never-set"},
       [](testgame::Game& g) { g.commonEvents.push_back({3, "Intro", {Line{11410, 0, "", {1}}}, 3, 8}); }},
      {"a switch set only by a move route", {}, {Line{11330, 0, "", {10005, 0, 0, 0, 32, 7}}}, {},
       needsSwitch7},
      {"a switch set only by a switch item", {}, {}, {},
       [](testgame::Game& g) {
         // No command line of this game names switch 7; the entry in switchItems alone must count
         // as something that turns it on.
         g.switchItems = {{2, 7}};
         needsSwitch7(g);
       }},
      {"a switch set only as a teleport target's", {}, {Line{11810, 0, "", {0, 1, 0, 0, 1, 7}}}, {},
       needsSwitch7},
      {"a switch set only through a variable-target operation", {}, {Line{10210, 0, "", {2, 4, 0, 0}}}, {},
       needsSwitch7},
      {"a variable condition that holds at 0", {}, {}, {},
       [](testgame::Game& g) {
         auto& p = g.maps[0].events[1].pages[0];
         p.conditionFlags = 4;
         p.variable = 3;
         // Nothing in this game writes variable 3, so the condition can hold only through the 0
         // that an unwritten variable reads as.
         p.value = 0;
       }},
      {"a variable stored by number input", {}, {Line{10150, 0, "", {2, 3}}}, {},
       needsVariable3At5},
      {"the one write that makes a condition hold, after thousands of repeats", {}, {}, {},
       repeatedWritesThenVariable3<0, 5>},
      {"thousands of repeats, none making the condition hold", {}, {}, {"condition-never-set"},
       repeatedWritesThenVariable3<0, 4>},
      {"the one large write that makes a condition hold, after thousands of repeats", {}, {}, {},
       repeatedWritesThenVariable3<1000, 1005>},
      {"thousands of large repeats, none making the condition hold", {}, {}, {"condition-never-set"},
       repeatedWritesThenVariable3<1000, 1004>},
      // Values on either side of the small ones, each where the other side keeps it.
      {"63 written, 63 needed", {}, {Line{10220, 0, "", {0, 3, 0, 0, 0, 63, 0}}}, {}, needsVariable<3, 0, 63>},
      {"64 written, 64 needed", {}, {Line{10220, 0, "", {0, 3, 0, 0, 0, 64, 0}}}, {}, needsVariable<3, 0, 64>},
      {"63 and 65 written, 64 needed", {},
       {Line{10220, 0, "", {0, 3, 0, 0, 0, 63, 0}}, Line{10220, 0, "", {0, 3, 0, 0, 0, 65, 0}}},
       {"condition-never-set"}, needsVariable<3, 0, 64>},
      {"-2 written, -1 or less needed", {}, {Line{10220, 0, "", {0, 3, 0, 0, 0, -2, 0}}}, {}, needsVariable<3, 2, -1>},
      {"1 written, -1 or less needed", {}, {Line{10220, 0, "", {0, 3, 0, 0, 0, 1, 0}}}, {"condition-never-set"},
       needsVariable<3, 2, -1>},
      {"0 written, anything but 0 needed", {}, {Line{10220, 0, "", {0, 3, 0, 0, 0, 0, 0}}}, {"condition-never-set"},
       needsVariable<3, 5, 0>},
      {"2 written, anything but 0 needed", {}, {Line{10220, 0, "", {0, 3, 0, 0, 0, 2, 0}}}, {}, needsVariable<3, 5, 0>},
      {"2 written, 7 needed", {}, {Line{10220, 0, "", {0, 3, 0, 0, 0, 2, 0}}}, {"condition-never-set"},
       needsVariable<3, 0, 7>},
      {"2 written and multiplied, 7 needed", {},
       {Line{10220, 0, "", {0, 3, 0, 0, 0, 2, 0}}, Line{10220, 0, "", {0, 3, 0, 3, 0, 4, 0}}}, {},
       needsVariable<3, 0, 7>},
      {"a variable past any table, written what it needs", {}, {Line{10220, 0, "", {0, 20000, 0, 0, 0, 5, 0}}},
       {"id-beyond-database"}, needsVariable<20000, 1, 5>},
      // busy-loop
      {"a loop of operations alone", {}, {Line{12210, 0, "", {}}, Line{10220, 1, "", {0, 1, 0, 1, 0, 1, 0}},
                                          Line{10, 1, "", {}}, Line{22210, 0, "", {}}},
       {"busy-loop"}},
      {"a jump back over operations alone", {}, {Line{12110, 0, "", {1}}, Line{10220, 0, "", {0, 1, 0, 1, 0, 1, 0}},
                                                 Line{12120, 0, "", {1}}},
       {"busy-loop"}},
      {"a loop that waits", {}, {Line{12210, 0, "", {}}, Line{11410, 1, "", {0}}, Line{10, 1, "", {}}, Line{22210, 0, "", {}}},
       {}},
      {"a loop whose only way out is a branch with a break", {},
       {Line{12210, 0, "", {}}, Line{12010, 1, "", {0, 1, 0}}, Line{12220, 2, "", {}}, Line{10, 2, "", {}},
        Line{22011, 1, "", {}}, Line{10, 1, "", {}}, Line{22210, 0, "", {}}},
       {}},
      {"a loop whose break leaves only an inner loop", {},
       {Line{12210, 0, "", {}}, Line{12210, 1, "", {}}, Line{12220, 2, "", {}}, Line{10, 2, "", {}},
        Line{22210, 1, "", {}}, Line{10, 1, "", {}}, Line{22210, 0, "", {}}},
       {"busy-loop"}},
      {"a jump back inside a branch", {},
       {Line{12110, 0, "", {1}}, Line{12010, 0, "", {0, 1, 0}}, Line{12120, 1, "", {1}}, Line{10, 1, "", {}},
        Line{22011, 0, "", {}}},
       {}},
      // unused-common-event (information)
      {"a common event nothing calls", {}, {}, {"unused-common-event"},
       [](testgame::Game& g) { g.commonEvents.push_back({3, "Parked", {Line{11410, 0, "", {1}}}, 5}); }},
      {"a common event a map page calls", {}, {Line{12330, 0, "", {0, 3, 0}}}, {},
       [](testgame::Game& g) { g.commonEvents.push_back({3, "Shop", {Line{11410, 0, "", {1}}}, 5}); }},
      {"a common event a battle page calls", {}, {}, {},
       [](testgame::Game& g) {
         g.commonEvents.push_back({3, "Shop", {Line{11410, 0, "", {1}}}, 5});
         // This battle page is the one place that calls common event 3, so the check has to gather
         // calls from battle pages as well as from maps.
         g.battlePages = {{Line{1005, 0, "", {3}}}};
       }},
      {"a database holding an ID twice, called once", {}, {Line{12330, 0, "", {0, 3, 0}}}, {},
       [](testgame::Game& g) {
         g.commonEvents.push_back({3, "Shop", {Line{11410, 0, "", {1}}}, 5});
         // Both entries carry ID 3 and a call names only the ID, so the page's single call must
         // count for both of them, and neither may be reported.
         g.commonEvents.push_back({3, "Shop again", {Line{11410, 0, "", {2}}}, 5});
       }},
      {"a common event of an ID past any table, called", {}, {Line{12330, 0, "", {0, 900000, 0}}}, {},
       [](testgame::Game& g) { g.commonEvents.push_back({900000, "Far", {Line{11410, 0, "", {1}}}, 5}); }},
      {"a common event of an ID past any table, not called", {}, {}, {"unused-common-event"},
       [](testgame::Game& g) { g.commonEvents.push_back({900000, "Far", {Line{11410, 0, "", {1}}}, 5}); }},
  };
  for (const Case& c : cases) {
    // A fresh Capture for each case, since its vectors only grow and groups of an earlier case
    // would otherwise be counted again.
    Capture capture;
    const std::vector<std::string> found = lintedIds(baseGame(c), capture, everything());
    EXPECT_EQ(found, c.expected) << c.name;
    // Without this, a game that could not be read would look like one without faults, and the rows
    // that expect nothing would pass for the wrong reason.
    EXPECT_TRUE(capture.errors.empty()) << c.name;
  }
}

TEST(LintChecks, FindingsNameTheirPlaceQuoteTheirLineAndGroupByCause) {
  Case c{"copies of one event that lost their label", {}, {Line{12120, 0, "", {5}}}, {}};
  testgame::Game game = baseGame(c);
  // Copies event 1, whose jump lacks its label, to the end of its own vector, which push_back
  // allows. The copies need IDs of their own; 3 and 4 are the next free ones, as event 2 is taken.
  game.maps[0].events.push_back(game.maps[0].events[0]);
  game.maps[0].events.back().id = 3;
  game.maps[0].events.push_back(game.maps[0].events[0]);
  game.maps[0].events.back().id = 4;
  Capture capture;
  // Three findings but one id: the copies share a cause and so fall into one group.
  EXPECT_EQ(lintedIds(game, capture), std::vector<std::string>{"jump-missing-label"});
  ASSERT_EQ(capture.groups.size(), 2u);  // with the missing map's file
  const std::vector<Finding>& group = capture.groups[0];
  ASSERT_EQ(group.size(), 3u);
  // The group keeps the order of the events, so its third finding belongs to event 4. The name and
  // the position (3,4) came along with the copy.
  EXPECT_EQ(describe(group[2].place), "map 1 'Town', event 4 'Guard' at (3,4), page 1, line 1");
  EXPECT_EQ(group[0].quote, "Jump to label 5");
  EXPECT_EQ(group[0].message, "jumps to label 5, which no label line of this list has: the game carries on with the next line");
  // The summary counts single findings, not groups. The missing map has a group of its own but is
  // not counted here as an error; otherwise this would be 4.
  EXPECT_EQ(capture.summary_.errors, 3);
  EXPECT_EQ(capture.summary_.perCheck["jump-missing-label"], 3);
}

TEST(LintChecks, ABaselineHoldsBackKnownFindingsThroughUnrelatedEdits) {
  // Kept in a directory of its own, because lintedIds deletes the game's directory after each run.
  // The two runs therefore lint games at different paths, and the baseline must match all the
  // same.
  const std::string baseline = tempDir() + "/baseline.txt";
  Case c{"a known fault", {}, {Line{12120, 0, "", {5}}}, {}};
  LintOptions writing;
  writing.writeBaseline = baseline;
  Capture first;
  // Writing a baseline does not silence the run that writes it: the finding is still reported.
  EXPECT_EQ(lintedIds(baseGame(c), first, writing), std::vector<std::string>{"jump-missing-label"});

  // Lines inserted above the known fault, and a new fault: only the new one is reported.
  Case edited{"the same game, edited", {}, {Line{11410, 0, "", {1}}, Line{11410, 0, "", {2}}, Line{12120, 0, "", {5}},
                                            Line{12120, 0, "", {6}}},
              {}};
  LintOptions reading;
  reading.baseline = readBaseline(baseline);
  Capture second;
  EXPECT_EQ(lintedIds(baseGame(edited), second, reading), std::vector<std::string>{"jump-missing-label"});
  // An ASSERT, not an EXPECT, because the next line reads the first group and must not run when
  // there is none.
  ASSERT_FALSE(second.groups.empty());
  EXPECT_EQ(second.groups[0][0].place.line, 4);  // label 6
  EXPECT_EQ(second.summary_.baselined, 2);       // label 5 and the missing map
  // Cuts the file name off at the last slash, so that the whole directory made by tempDir goes,
  // not just the file in it.
  EXPECT_EQ(std::system(("rm -rf " + baseline.substr(0, baseline.rfind('/'))).c_str()), 0);
}

TEST(LintChecks, TheCommandLineSelectsChecksAndExitsBySeverity) {
  const std::string dir = tempDir();
  testgame::Game game = baseGame(Case{"", {}, {Line{12120, 0, "", {5}}}, {}});
  // Written directly instead of through lintedIds, which deletes its directory after one run; here
  // the same game serves several command lines.
  testgame::writeGame(dir, game);
  SimRun json = runSim("lint --json " + dir);
  // The exit status is 1 when an error is found, 0 when the chosen checks find none, as in the
  // runs below, and 2 when the command line itself is refused.
  EXPECT_EQ(json.status, 1);
  // Matches the whole line, from the opening brace to the line feed, so the order of the keys is
  // fixed too: a key added or moved breaks this test.
  EXPECT_NE(json.out.find("{\"type\":\"finding\",\"check\":\"jump-missing-label\",\"severity\":\"error\",\"message\":"
                          "\"jumps to label 5, which no label line of this list has: the game carries on with the next "
                          "line\",\"map\":1,\"map_name\":\"Town\",\"event\":1,\"event_name\":\"Guard\",\"x\":3,\"y\":4,"
                          "\"page\":1,\"line\":1,\"text\":\"Jump to label 5\",\"label\":5}\n"),
            std::string::npos)
      << json.out;
  // Works by severity: the jump is an error, so switching that severity off takes away what made
  // the status 1.
  EXPECT_EQ(runSim("lint --no-checks error " + dir).status, 0);
  // Works by id: the jump is still in the game, but its check is not among the two named.
  EXPECT_EQ(runSim("lint --checks busy-loop,map-file-missing " + dir).status, 0);
  // 'all' names every check, information ones too; and none, after --no-checks.
  EXPECT_EQ(runSim("lint --json --checks all " + dir).out, runSim("lint --json --checks error,warning,information " + dir).out);
  EXPECT_EQ(runSim("lint --no-checks all " + dir).status, 0);
  SimRun unknown = runSim("lint --checks no-such-check " + dir);
  // A misspelt name must stop the run. If it were skipped, no check would be left to run and the
  // game would appear to have no faults.
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("no check or severity is called 'no-such-check'"), std::string::npos) << unknown.err;
  SimRun listed = runSim("lint --list-checks");
  EXPECT_EQ(listed.status, 0);
  // The run of blanks is part of the match, so changing the width of the columns breaks this line.
  EXPECT_NE(listed.out.find("busy-loop                  warning     a loop or a jump back"), std::string::npos) << listed.out;
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

}  // namespace
}  // namespace vesk::sim
