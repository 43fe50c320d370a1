// The readable form of event commands: a table of lines as stored and as an author reads them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gamefiles/move_route.h"
#include "catalogue/catalogue.h"
#include "readable/command_text.h"
#include "readable/game_names.h"
#include "tests/game_writer.h"

namespace vesk::readable {
namespace {

// Checks how stored event commands and move routes are read back. The text tests put lines into a
// CommandList and look at what commandText returns for the line at index 0, with names coming
// either from the fixed table here or from a database written to disk and read again. Most compare
// the whole string, while the catalogue test feeds in lines of ones and searches only for signs of
// fallback output. The route test calls the two decoders directly and compares their steps.
class TableNames final : public GameNames {
 public:
  // Each lookup knows a single id and returns an empty name for the rest. That lets the cases
  // cover both forms: switch 3 reads "Switch[0003:Door open]", switch 7 just "Switch[0007]".
  std::string_view switchName(int32_t id) override { return id == 3 ? "Door open" : ""; }
  std::string_view variableName(int32_t id) override { return id == 12 ? "Gold" : ""; }
  std::string_view commonEventName(int32_t id) override { return id == 12 ? "Intro" : ""; }
  std::string_view mapName(int32_t id) override { return id == 3 ? "Cave" : ""; }
  std::string_view mapEventName(int32_t id) override { return id == 5 ? "Door" : ""; }
  std::string_view heroName(int32_t id) override { return id == 1 ? "Alex" : ""; }
  std::string_view itemName(int32_t id) override { return id == 6 ? "Potion" : ""; }
  // Only the newline is changed, into the four visible characters \x0a. An expected string
  // containing them, as in the 20110 case, shows that the stored text was passed through this
  // method.
  void appendText(std::string& out, std::string_view bytes) override {
    for (char c : bytes) out += c == '\n' ? std::string("\\x0a") : std::string(1, c);
  }
};

// The fields before the expected string follow the order of the arguments to CommandList::add,
// without the indent. A parameter's position matters, because leftovers are printed by index as
// p0, p1 and so on.
struct Case {
  int32_t code;
  std::string text;
  std::vector<int32_t> parameters;
  std::string expected;
};

TEST(ReadableForm, EachCommandAsAnAuthorReadsIt) {
  // Two rows traced: in {1, 3, 8, 2} for code 10210, the leading 1 selects a range, 3 and 8 are
  // its ends and 2 toggles. In {0, 1, 0, 5, 3, 1, 10} for code 10220, the leading 0 selects one
  // variable, 1 is its id, 5 picks %=, 3 picks a random operand, and 1 and 10 are its bounds.
  const Case cases[] = {
      {10210, "", {0, 3, 0, 0}, "Switch[0003:Door open] = ON"},
      {10210, "", {1, 3, 8, 2}, "Switch[0003..0008] = Toggle"},
      {10210, "", {2, 12, 0, 1}, "Switch[Variable[0012:Gold]] = OFF"},
      {10210, "", {0, 7, 0, 9}, "Switch[0007] = Toggle"},  // 2 and above toggle
      {10220, "", {0, 12, 0, 1, 0, 100, 0}, "Variable[0012:Gold] += 100"},
      {10220, "", {1, 12, 15, 4, 1, 8, 0}, "Variable[0012..0015] /= Variable[0008]"},
      {10220, "", {0, 1, 0, 0, 2, 9, 0}, "Variable[0001] = Variable[Variable[0009]]"},
      {10220, "", {0, 1, 0, 5, 3, 1, 10}, "Variable[0001] %= random(1, 10)"},
      {10220, "", {0, 1, 0, 0, 4, 6, 1}, "Variable[0001] = Item[0006:Potion] equipped"},
      {10220, "", {0, 1, 0, 0, 5, 1, 2}, "Variable[0001] = Hero[0001:Alex] HP"},
      {10220, "", {0, 1, 0, 0, 6, 10001, 1}, "Variable[0001] = Player X"},
      {10220, "", {0, 1, 0, 0, 7, 0, 0}, "Variable[0001] = money"},
      {10220, "", {0, 1, 0, 0, 8, 2, 0}, "Variable[0001] = Enemy 2 HP"},
      // Values outside the documented ones are shown as they are, never guessed.
      {10220, "", {0, 1, 0, 7, 0, 5, 0}, "Variable[0001] (operation 7) 5"},
      {10220, "", {0, 1, 0, 0, 9, 5, 6}, "Variable[0001] = (operand kind 9) [p5=5, p6=6]"},
      {10210, "", {3, 1, 2, 0}, "Command 10210 [p0=3, p1=1, p2=2, p3=0]"},
      {12010, "", {0, 3, 0, 0, 0, 1}, "If Switch[0003:Door open] is ON"},
      {12010, "", {1, 12, 1, 4, 3, 0}, "If Variable[0012:Gold] > Variable[0004]"},
      {12010, "", {1, 12, 0, 100, 5, 0}, "If Variable[0012:Gold] != 100"},
      {12010, "", {1, 12, 0, 100, 9, 0}, "If Variable[0012:Gold] (comparison 9) 100"},
      {12010, "", {3, 500, 1}, "If money <= 500"},
      {12010, "Alex", {5, 1, 1}, "If Hero[0001:Alex]'s name is \"Alex\""},
      {12010, "", {6, 5, 2}, "If Event[0005:Door] faces down"},
      {12010, "", {11}, "If (condition of kind 11)"},
      {22010, "", {}, "Else"},
      {22011, "", {}, "End if"},
      {12330, "", {0, 12}, "Call common event 12 'Intro'"},
      {12330, "", {1, 5, 2}, "Call event 5 'Door', page 2"},
      {12330, "", {1, 10005, 1}, "Call this event, page 1"},
      {12330, "", {2, 4, 5}, "Call event Variable[0004], page Variable[0005]"},
      {1005, "", {12}, "Call common event 12 'Intro'"},
      {12110, "", {5}, "Label 5"},
      {12120, "", {5}, "Jump to label 5"},
      {12210, "", {}, "Loop"},
      {22210, "", {}, "Repeat (end of loop)"},
      {10110, "Hello there", {}, "Message: Hello there"},
      {20110, "line\ntwo", {}, ": line\\x0atwo"},
      // Without its option lines the editor's summary is shown as stored: it is never split.
      {10140, "Yes/No/Maybe", {2}, "Show choices: Yes/No/Maybe (cancel takes option 2)"},
      {20140, "No", {1}, "Option 2: No"},
      {20140, "", {4}, "Option cancel"},
      {10150, "", {3, 12}, "Input 3-digit number into Variable[0012:Gold]"},
      {10810, "", {3, 10, 5, 1}, "Transfer player to map 3 'Cave' (10, 5), facing up"},
      {10810, "", {3, 10, 5, 0}, "Transfer player to map 3 'Cave' (10, 5)"},
      {10830, "", {1, 2, 3}, "Recall location: map Variable[0001], X Variable[0002], Y Variable[0003]"},
      {11410, "", {15}, "Wait 1.5 s"},
      {11410, "", {0, 1}, "Wait for the action key"},
      {11610, "", {12, 1, 0, 1, 1}, "Key input into Variable[0012:Gold] (waits; decision, cancel)"},
      {11610, "", {12, 0, 0, 1, 0, 1, 1, 0, 0, 0}, "Key input into Variable[0012:Gold] (decision, shift, down)"},
      {11610, "", {12, 1, 1, 0, 1, 1, 0, 4, 1, 0, 0, 0, 0, 1},
       "Key input into Variable[0012:Gold] (waits; cancel, digits, up, time taken into Variable[0004])"},
      {11030, "", {0, 0, 0, 0, 30, 1}, "Tint screen to (0, 0, 0, 0) over 3.0 s (waits)"},
      {10310, "", {1, 1, 12}, "Money -= Variable[0012:Gold]"},
      {10320, "", {0, 0, 6, 0, 3}, "Item[0006:Potion] += 3"},
      {10130, "Face1", {3, 1, 1}, "Face \"Face1\" #3 (right, mirrored)"},
      {10130, "", {0, 0, 0}, "Face: none"},
      {11550, "Cursor1", {100, 100, 50}, "Play sound effect \"Cursor1\" (volume 100, tempo 100, balance 50)"},
      {11130, "", {1, 2, 1000}, "Erase pictures 1..1000"},
      {11040, "", {0, 0, 0, 0, 0, 0, 2}, "Stop flashing"},
      // A picture's effect speed is left uninitialised when it has no effect: not shown.
      {11110, "Title", {1, 0, 160, 120, 0, 50, 20, 0, 100, 100, 100, 100, 0, 536870912, 20, 5497976},
       "Show picture 1 \"Title\" at (160, 120), zoom 50 %, transparency 20 %"},
      {10860, "", {10005, 0, 10, 12, 4}, "Move This event to (10, 12), facing left"},
      {10710, "", {0, 30, 0, 1, 0, 1, 0, 1, 1}, "Battle Troop[0030] (escape ends the event, defeat is game over, first strike)"},
      {11810, "", {0, 3, 4, 5, 1, 3}, "Teleport targets: add map 3 'Cave' (4, 5), turns Switch[0003:Door open] ON on arrival"},
      {11830, "", {3, 1, 1, 0}, "Escape target: map 3 'Cave' (1, 1)"},
      // Switch 200 spelled as its varint bytes 129, 72; a graphic's name as its length and bytes.
      {11330, "", {10005, 2, 1, 0, 1, 32, 129, 72, 34, 2, 'H', 'i', 3}, "Set move route: This event, frequency 2, repeat, "
                                                                       "steps: 1, Switch[0200] ON, graphic \"Hi\" 3"},
      {11330, "", {10001, 0, 0, 0, 32, 300}, "Set move route: Player, frequency 0, steps: (the rest of the route cannot "
                                               "be read)"},
      {12410, "@assert_switch 3, ON, \"x\"", {}, "Comment: @assert_switch 3, ON, \"x\""},
      {22410, "more", {}, ": more"},
      {10, "", {}, "(end)"},
      {12420, "", {}, "Game over"},
      // A code the facts do not give (a third-party patch's) keeps its code, its text and every parameter.
      {3001, "gold", {0, 0, 100}, "Command 3001 \"gold\" [p0=0, p1=0, p2=100]"},
      // A known form shows what it does not spell out.
      {12310, "odd", {7}, "End event processing \"odd\" [p0=7]"},
  };
  TableNames names;
  for (const Case& c : cases) {
    // A fresh list per row keeps the tested line at index 0 with no neighbours. The 10140 row
    // depends on this: with no option lines after it, the stored summary is what gets shown.
    gamefiles::CommandList list;
    list.add(c.code, 0, c.text, c.parameters);
    EXPECT_EQ(commandText(list, 0, names), c.expected) << "code " << c.code;
  }
  // Index 0 is already past the end of an empty list, and must give a fixed text instead of
  // reading a line.
  gamefiles::CommandList empty;
  EXPECT_EQ(commandText(empty, 0, names), "(end of list)");
}

TEST(ReadableForm, ChoicesTakeTheirOptionsFromTheOptionLinesWhateverTheSummarySays) {
  TableNames names;
  gamefiles::CommandList list;
  // The parameter 5 yields "cancel has its own branch", where the 2 in the table above yields
  // "cancel takes option 2".
  list.add(10140, 0, "Buy/sell, Leave", {5});  // one editor's "/" inside an option, another's ", " between
  list.add(20140, 0, "Buy/sell", {0});
  // The code 10 line at indent 1 sits inside the option's branch. Finding the next option means
  // passing over such deeper lines to the next 20140 at indent 0.
  list.add(10, 1, "", {});
  list.add(20140, 0, "Leave", {1});
  list.add(10, 1, "", {});
  // The value 4 marks the cancel branch. It must not appear as a third, empty option in the
  // expected text.
  list.add(20140, 0, "", {4});
  list.add(10, 1, "", {});
  list.add(20141, 0, "", {});
  EXPECT_EQ(commandText(list, 0, names), "Show choices: Buy/sell / Leave (cancel has its own branch)");
}

// Returns the bytes unchanged, so the plain ASCII names written to the database can be compared
// directly with the expected strings.
class SameBytes final : public TextDecoder {
 public:
  std::string toUtf8(std::string_view bytes) const override { return std::string(bytes); }
};

// The names of skills, states, troops, animations, classes, tilesets and terrains come from the
// database's own records, as the editor shows them.
TEST(ReadableForm, RecordsAreNamedFromTheGamesDatabase) {
  // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and not
  // a pointer to a literal. Each run gets its own directory.
  char pattern[] = "/tmp/vesk_namesXXXXXX";
  const std::string dir = mkdtemp(pattern);
  testgame::Game game;
  game.heroes = {"Alex"};
  // Each entry pairs a record list's number with its names, which take ids from 1 in order. The
  // empty strings are padding: "Slash" comes third and so is Animation[0003:Slash], and "Poison"
  // comes second and so is State[0002:Poison].
  game.records = {{0x0C, {"Fire"}}, {0x0F, {"Slimes"}}, {0x10, {"Grass", "Forest"}}, {0x12, {"", "Poison"}},
                  {0x13, {"", "", "Slash"}}, {0x14, {"Field"}}, {0x1E, {"Knight"}}};
  testgame::writeGame(dir, game);
  // The database can be read only after writeGame has put its file in the directory.
  const gamefiles::Database db = gamefiles::readDatabase(dir + "/database.ldb");
  SameBytes decoder;
  // FileNames receives a pointer to db, so db is declared earlier and is destroyed after it.
  FileNames names(&db, nullptr, decoder);
  const Case cases[] = {
      {10440, "", {1, 1, 0, 0, 1}, "Hero[0001:Alex] learns Skill[0001:Fire]"},
      {10480, "", {0, 0, 0, 2}, "Party gains State[0002:Poison]"},
      {10710, "", {0, 1, 2, 0, 0, 0, 0, 1, 2}, "Battle Troop[0001:Slimes] (terrain Terrain[0002:Forest], escape impossible, defeat is game over)"},
      {11210, "", {3, 10001, 1, 0}, "Show Animation[0003:Slash] on Player (waits)"},
      {1008, "", {1, 1, 1, 0, 1, 1, 0}, "Hero[0001:Alex] class = Class[0001:Knight] (skills replaced, parameters halved)"},
      {11710, "", {1}, "Tileset = Tileset[0001:Field]"},
  };
  for (const Case& c : cases) {
    gamefiles::CommandList list;
    list.add(c.code, 0, c.text, c.parameters);
    EXPECT_EQ(commandText(list, 0, names), c.expected);
  }
  // The row checks are EXPECT and not ASSERT, so a mismatch does not leave the test early and the
  // directory is still removed.
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

// Every code the catalogue knows has a form of its own, for every layout it is stored with, and
// the form spells out every parameter of that layout (or knowingly leaves out a field the editor
// leaves uninitialised): a line of ones shows no "[pN=1]".
TEST(ReadableForm, EveryCatalogueCodeInEveryLayoutSpellsOutItsParameters) {
  TableNames names;
  for (const catalogue::Command* command : catalogue::kCommands) {
    if (command->code == 0) continue;  // the end-of-list line is not stored
    std::vector<size_t> counts;
    // Layouts are parameter counts separated by "|", with "+" after a count that may be followed
    // by more. For example, "4|6+" gives the counts 4, 6 and 11.
    for (const char* c = command->layouts; *c != '\0';) {
      // strtol writes the end of the number back into c, which is what moves the loop forward.
      // Each entry must therefore begin with a digit, or c would stay where it is.
      const size_t count = static_cast<size_t>(std::strtol(c, const_cast<char**>(&c), 10));
      counts.push_back(count);
      // The comma makes the push and the step past "+" one statement, so both depend on the
      // condition. Reading "+" first leaves c on a following "|" for the next line to skip.
      if (*c == '+') counts.push_back(count + 5), ++c;  // a route or a shop's goods: more follow
      if (*c == '|') ++c;
    }
    for (size_t count : counts) {
      gamefiles::CommandList list;
      list.add(command->code, 0, "Text", std::vector<int32_t>(count, 1));
      const std::string text = commandText(list, 0, names);
      // "Command " begins the fallback form, as in "Command 3001", and "[p" begins the list of
      // parameters a form did not spell out. Neither may appear, but the exact wording is left to
      // the table test.
      EXPECT_EQ(text.find("Command "), std::string::npos) << command->id << " with " << count << ": " << text;
      EXPECT_EQ(text.find("[p"), std::string::npos) << command->id << " with " << count << ": " << text;
    }
  }
}

TEST(MoveRoute, PackedAndSpelledRoutesReadAlikeAndACutOneStopsWhereItBreaks) {
  // The literal is split before "ab" because a and b are hex digits and would be taken into the
  // \x02 escape. Its 11 bytes hold three steps: 1; 32 with 0x81 0x48, which is 1 * 128 + 72 = 200;
  // and 35 with length 2, "ab" and the values 100, 100, 50.
  const std::string packed = std::string("\x01\x20\x81\x48\x23\x02" "ab" "\x64\x64\x32", 11);
  const gamefiles::MoveRoute fromBytes = gamefiles::decodePackedRoute(packed);
  // The same route with one byte or character per parameter. The four zeros stand before the
  // route, hence the start index 4, and 15 is the size of the whole array.
  const int32_t spelled[] = {0, 0, 0, 0, 1, 32, 129, 72, 35, 2, 'a', 'b', 100, 100, 50};
  const gamefiles::MoveRoute fromLine = gamefiles::decodeSpelledRoute(spelled, 15, 4);
  for (const gamefiles::MoveRoute* route : {&fromBytes, &fromLine}) {
    // An ASSERT, because the lines below index steps 1 and 2 and must not run on a shorter route.
    ASSERT_EQ(route->steps.size(), 3u);
    EXPECT_FALSE(route->broken);
    EXPECT_EQ(route->steps[1].code, 32);
    EXPECT_EQ(std::vector<int32_t>(route->steps[1].arguments.begin(), route->steps[1].arguments.end()),
              std::vector<int32_t>{200});
    EXPECT_EQ(route->steps[2].text, "ab");
    EXPECT_EQ(std::vector<int32_t>(route->steps[2].arguments.begin(), route->steps[2].arguments.end()),
              (std::vector<int32_t>{100, 100, 50}));
  }
  // 0x81 has its high bit set and so promises another byte, but the data ends there. The
  // unfinished step 32 is dropped, while step 1 before it is kept.
  const gamefiles::MoveRoute cut = gamefiles::decodePackedRoute(std::string("\x01\x20\x81", 3));
  EXPECT_TRUE(cut.broken);
  EXPECT_EQ(cut.steps.size(), 1u);
  // A text longer than what follows ends the route, however long it claims to be.
  const gamefiles::MoveRoute longText = gamefiles::decodePackedRoute(std::string("\x22\x8F\xFF\xFF\xFF\x7F" "a", 7));
  EXPECT_TRUE(longText.broken);
  EXPECT_TRUE(longText.steps.empty());
}

}  // namespace
}  // namespace vesk::readable
