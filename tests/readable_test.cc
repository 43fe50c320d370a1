// The readable form of event commands: a table of lines as stored and as an author reads them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gamefiles/move_route.h"
#include "readable/command_text.h"

namespace vesk::readable {
namespace {

class TableNames final : public GameNames {
 public:
  std::string_view switchName(int32_t id) override { return id == 3 ? "Door open" : ""; }
  std::string_view variableName(int32_t id) override { return id == 12 ? "Gold" : ""; }
  std::string_view commonEventName(int32_t id) override { return id == 12 ? "Intro" : ""; }
  std::string_view mapName(int32_t id) override { return id == 3 ? "Cave" : ""; }
  std::string_view mapEventName(int32_t id) override { return id == 5 ? "Door" : ""; }
  std::string_view heroName(int32_t id) override { return id == 1 ? "Alex" : ""; }
  std::string_view itemName(int32_t id) override { return id == 6 ? "Potion" : ""; }
  void appendText(std::string& out, std::string_view bytes) override {
    for (char c : bytes) out += c == '\n' ? std::string("\\x0a") : std::string(1, c);
  }
};

struct Case {
  int32_t code;
  std::string text;
  std::vector<int32_t> parameters;
  std::string expected;
};

TEST(ReadableForm, EachCommandAsAnAuthorReadsIt) {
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
      {10140, "Yes/No/Maybe", {2}, "Show choices: Yes / No / Maybe (cancel takes option 2)"},
      {20140, "No", {1}, "Option 2: No"},
      {20140, "", {4}, "Option cancel"},
      {10150, "", {3, 12}, "Input number into Variable[0012:Gold] [p0=3]"},
      {10810, "", {3, 10, 5, 1}, "Transfer player to map 3 'Cave' (10, 5), facing up"},
      {10810, "", {3, 10, 5, 0}, "Transfer player to map 3 'Cave' (10, 5)"},
      {10830, "", {1, 2, 3}, "Recall location: map Variable[0001], X Variable[0002], Y Variable[0003]"},
      {11410, "", {15}, "Wait 1.5 s"},
      {11410, "", {0, 1}, "Wait for the action key"},
      {11610, "", {12, 1}, "Key input into Variable[0012:Gold] (waits for a key)"},
      {11030, "", {0, 0, 0, 0, 30, 1}, "Tint screen (waits) [p4=30]"},
      {11810, "", {0, 3, 4, 5, 1, 3}, "Teleport targets: add map 3 'Cave', turns Switch[0003:Door open] ON on arrival [p2=4, p3=5]"},
      {11830, "", {3, 1, 1, 0}, "Escape target: map 3 'Cave' [p1=1, p2=1]"},
      // Switch 200 spelled as its varint bytes 129, 72; a graphic's name as its length and bytes.
      {11330, "", {10005, 2, 1, 0, 1, 32, 129, 72, 34, 2, 'H', 'i', 3}, "Set move route: This event, frequency 2, repeat, "
                                                                       "steps: 1, Switch[0200] ON, graphic \"Hi\" 3"},
      {11330, "", {10001, 0, 0, 0, 32, 300}, "Set move route: Player, frequency 0, steps: (the rest of the route cannot "
                                               "be read)"},
      {12410, "@assert_switch 3, ON, \"x\"", {}, "Comment: @assert_switch 3, ON, \"x\""},
      {22410, "more", {}, ": more"},
      {10, "", {}, "(end)"},
      {12420, "", {}, "Game over"},
      // A code no layout is known for keeps its code, its text and every parameter.
      {10310, "gold", {0, 0, 100}, "Command 10310 \"gold\" [p0=0, p1=0, p2=100]"},
      // A known form shows what it does not spell out.
      {12310, "odd", {7}, "End event processing \"odd\" [p0=7]"},
  };
  TableNames names;
  for (const Case& c : cases) {
    gamefiles::CommandList list;
    list.add(c.code, 0, c.text, c.parameters);
    EXPECT_EQ(commandText(list, 0, names), c.expected) << "code " << c.code;
  }
  gamefiles::CommandList empty;
  EXPECT_EQ(commandText(empty, 0, names), "(end of list)");
}

TEST(MoveRoute, PackedAndSpelledRoutesReadAlikeAndACutOneStopsWhereItBreaks) {
  const std::string packed = std::string("\x01\x20\x81\x48\x23\x02" "ab" "\x64\x64\x32", 11);
  const gamefiles::MoveRoute fromBytes = gamefiles::decodePackedRoute(packed);
  const int32_t spelled[] = {0, 0, 0, 0, 1, 32, 129, 72, 35, 2, 'a', 'b', 100, 100, 50};
  const gamefiles::MoveRoute fromLine = gamefiles::decodeSpelledRoute(spelled, 15, 4);
  for (const gamefiles::MoveRoute* route : {&fromBytes, &fromLine}) {
    ASSERT_EQ(route->steps.size(), 3u);
    EXPECT_FALSE(route->broken);
    EXPECT_EQ(route->steps[1].code, 32);
    EXPECT_EQ(std::vector<int32_t>(route->steps[1].arguments.begin(), route->steps[1].arguments.end()),
              std::vector<int32_t>{200});
    EXPECT_EQ(route->steps[2].text, "ab");
    EXPECT_EQ(std::vector<int32_t>(route->steps[2].arguments.begin(), route->steps[2].arguments.end()),
              (std::vector<int32_t>{100, 100, 50}));
  }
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
