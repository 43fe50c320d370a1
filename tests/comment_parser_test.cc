// The host's comment parsing, case by case, into the one record it keeps for the whole run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostsim/comment_parser.h"

namespace vesk {
namespace {

// One expected parameter. The test compares all three fields whatever the type, so a number's row
// also states an empty text, and a text's or token's row states the number 0.
struct Slot {
  ParameterType type;
  double number;
  std::string text;
};

constexpr auto kNumber = ParameterType::kNumber;
constexpr auto kText = ParameterType::kText;
constexpr auto kToken = ParameterType::kToken;

// Each row runs from raw comment to expected name and slots. Spaces outside quotes vanish, so 1 2
// reads as 12 and Door Open as dooropen, while a tab stays and turns \t5 into a token. An empty
// place between commas counts as an empty token, but a trailing comma adds none: ,1,,2, gives four
// slots.
TEST(CommentParser, ReadsEachCommentAsTheHostDoes) {
  StandInGame game;
  // These values chain: V3 is 12, so VV3 reads variable 12 and gives 40, and NV3 names hero 12,
  // Alex.
  game.variables.write(3, 12);
  game.variables.write(12, 40);
  game.heroes[12] = "Alex";
  // Both are longer than the record keeps: 198 characters of the name survive and 199 of the text.
  const std::string longName(250, 'A'), longText(250, 't');
  const struct {
    std::string comment;
    std::string name;
    std::vector<Slot> slots;  // the first slots, in full
  } cases[] = {
      {"@Assert_Switch 3, ON, \"Door Open\"", "assert_switch", {{kNumber, 3, ""}, {kToken, 0, "on"}, {kText, 0, "Door Open"}}},
      {"just a note", "", {}},
      {"@a\tb\r\n 1", "a\tb\r\n", {{kNumber, 1, ""}}},  // only a space ends the name
      {"@" + longName, std::string(198, 'a'), {}},
      {"@x 1 2, 12abc, 1e3, 1D3, -, -2.5, .5, 1e, 5.", "x",
       {{kNumber, 12, ""}, {kNumber, 12, ""}, {kNumber, 1000, ""}, {kNumber, 1000, ""}, {kNumber, 0, ""},
        {kNumber, -2.5, ""}, {kNumber, 0.5, ""}, {kNumber, 1, ""}, {kNumber, 5, ""}}},
      {"@x 123456789012345678901234", "x", {{kNumber, 12345678901234567890.0, ""}}},  // 20 bytes read
      {"@x \"say \"\"hi\"\"\", \"a\"b, \"c\r\nd\", \"open", "x",
       {{kText, 0, "say \"hi\""}, {kText, 0, "a"}, {kText, 0, "cd"}, {kText, 0, "open"}}},
      {"@x \"" + longText + "\"", "x", {{kText, 0, std::string(199, 't')}}},
      {"@x Door Open, +5, \t5, \xC9T\xC9", "x",
       {{kToken, 0, "dooropen"}, {kToken, 0, "+5"}, {kToken, 0, "\t5"}, {kToken, 0, "\xC9t\xC9"}}},
      {"@x ,1,,2,", "x", {{kToken, 0, ""}, {kNumber, 1, ""}, {kToken, 0, ""}, {kNumber, 2, ""}}},
      {"@x V3, VV3, v 3, NV3, N12, n\"q\", V\"r\"", "x",
       {{kNumber, 12, ""}, {kNumber, 40, ""}, {kNumber, 12, ""}, {kText, 0, "Alex"}, {kText, 0, "Alex"},
        {kText, 0, "q"}, {kText, 0, "r"}}},
      {"@x Vacation, NO, VN3, NN3, N5", "x",
       {{kToken, 0, "vacation"}, {kToken, 0, "no"}, {kToken, 0, "vn3"}, {kToken, 0, "nn3"}, {kText, 0, ""}}},
      {"@x 1, V", "x", {{kNumber, 1, ""}}},  // a lone prefix at the end is no parameter
  };
  for (const auto& c : cases) {
    // A zeroed record for each row, because fields a parameter does not write keep their old
    // content and would fail the comparison below.
    HostCommentRecord record{};
    const ParsedComment parsed = parseComment(c.comment, record, game);
    EXPECT_EQ(std::string(record.commandName), c.name) << c.comment;
    EXPECT_EQ(parsed.name, c.name) << c.comment;
    EXPECT_EQ(record.commandName[199], '\0');
    // A wrong count ends the whole test here, the remaining rows included.
    ASSERT_EQ(record.parameterCount, static_cast<int32_t>(c.slots.size())) << c.comment;
    for (size_t i = 0; i < c.slots.size(); ++i) {
      const HostParameter& slot = record.parameters[i];
      EXPECT_EQ(slot.type, static_cast<int32_t>(c.slots[i].type)) << c.comment << " slot " << i;
      EXPECT_EQ(slot.number, c.slots[i].number) << c.comment << " slot " << i;
      EXPECT_EQ(std::string(slot.text), c.slots[i].text) << c.comment << " slot " << i;
    }
  }
}

TEST(CommentParser, WritesOnlyWhatItParsesSoEarlierCommentsShowThrough) {
  StandInGame game;
  HostCommentRecord record{};
  parseComment("@assert_variable 7, 5, \"seven is five\"", record, game);
  parseComment("@assert_variable 4", record, game);
  // The count alone tells which slots belong to the latest comment; slots 1 and 2 now lie beyond
  // it.
  EXPECT_EQ(record.parameterCount, 1);
  EXPECT_EQ(record.parameters[0].number, 4);
  EXPECT_EQ(record.parameters[1].number, 5);                             // the earlier expected value
  EXPECT_EQ(std::string(record.parameters[2].text), "seven is five");    // and message

  parseComment("@m \"text\", 9", record, game);
  // The types swap places against the comment before: slot 0 goes from text to number and slot 1
  // from number to text.
  parseComment("@m 8, \"x\"", record, game);
  EXPECT_EQ(std::string(record.parameters[0].text), "text");  // a number leaves the text as it was
  EXPECT_EQ(record.parameters[1].number, 9);                  // a text leaves the number as it was

  parseComment("@a_much_longer_name", record, game);
  parseComment("@ab", record, game);
  EXPECT_EQ(std::string(record.commandName), "ab");
  // The new name and its terminator fill bytes 0 to 2, so the older name shows from byte 3. A
  // string comparison would stop at the terminator, hence memcmp.
  EXPECT_EQ(std::memcmp(record.commandName + 3, "uch_longer", 10), 0);  // past the terminator: as it was

  parseComment("no at sign", record, game);
  EXPECT_EQ(record.commandName[0], '\0');
  EXPECT_EQ(record.parameterCount, 0);
  // Left by the comment with 8 and "x": losing the name and the count does not clear the slots.
  EXPECT_EQ(record.parameters[0].number, 8);
}

TEST(CommentParser, ParsesAtMostNinetyNineParametersAndSaysWhatItDropped) {
  StandInGame game;
  // Zeroed so that a write to the hundredth slot would show up as 100.
  HostCommentRecord record{};
  std::string many = "@x ";
  for (int i = 1; i <= 120; ++i) many += std::to_string(i) + ",";
  ParsedComment parsed = parseComment(many, record, game);
  EXPECT_EQ(record.parameterCount, 99);
  EXPECT_TRUE(parsed.tooMany);
  // Value i lands in slot i - 1, so the last slot filled holds 99.
  EXPECT_EQ(record.parameters[98].number, 99);
  EXPECT_EQ(record.parameters[99].number, 0);  // the hundredth slot is never written

  parsed = parseComment("@x 12 # the door, \"a\" b, 123456789012345678901234", record, game);
  // Must stop on a mismatch, since the lines below index up to element 2.
  ASSERT_EQ(parsed.parameters.size(), 3u);
  EXPECT_EQ(parsed.parameters[0].ignored, "#thedoor");
  EXPECT_EQ(parsed.parameters[1].ignored, "b");
  EXPECT_TRUE(parsed.parameters[2].cut);
}

}  // namespace
}  // namespace vesk
