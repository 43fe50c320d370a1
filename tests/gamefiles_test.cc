// The game file readers: the chunk primitives, each file kind read back from files we write, and
// malformed files refused with the file and the byte offset, never read past their end.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

#include "gamefiles/command_list.h"
#include "gamefiles/database.h"
#include "gamefiles/file_access.h"
#include "gamefiles/game_file.h"
#include "gamefiles/game_folder.h"
#include "gamefiles/map_queue.h"
#include "gamefiles/map_tree.h"
#include "gamefiles/map_unit.h"
#include "gamefiles/name_table.h"
#include "gamefiles/opened_game.h"
#include "gamefiles/save_data.h"
#include "tests/game_writer.h"

namespace vesk::gamefiles {
namespace {

using testgame::chunk;
using testgame::intChunk;
using testgame::Line;
using namespace std::string_literals;

TEST(ChunkReader, VarintsDecodeAndRefuseWhatNo32BitValueIs) {
  const struct {
    std::string bytes;
    int64_t value;  // -2 for an error
  } cases[] = {
      {"\x00"s, 0}, {"\x7f"s, 127}, {"\x81\x00"s, 128}, {"\xcf\x62"s, 10210}, {"\x81\x9d\x2d"s, 20141},
      {"\x8f\xff\xff\xff\x7f"s, -1}, {"\x88\x80\x80\x80\x00"s, INT32_MIN},
      {"\x81"s, -2},                          // runs past the end
      {"\x80\x80\x80\x80\x80\x01"s, -2},      // a sixth byte
      {"\x90\x80\x80\x80\x00"s, -2},          // five bytes carrying more than 32 bits
  };
  for (const auto& c : cases) {
    ByteReader reader(c.bytes);
    if (c.value == -2) {
      EXPECT_THROW(reader.varint(), FormatError) << testing::PrintToString(c.bytes);
    } else {
      EXPECT_EQ(reader.signedVarint(), c.value) << testing::PrintToString(c.bytes);
      EXPECT_TRUE(reader.atEnd());
    }
  }
  EXPECT_EQ(testgame::varint(-1), "\x8f\xff\xff\xff\x7f");
  EXPECT_EQ(testgame::varint(20141), "\x81\x9d\x2d");
}

// A list decoded line by line through a ByteReader, every number checked: what the decoder must
// give, lines or the first fault's place and reason, however it reads.
struct CheckedList {
  std::vector<std::tuple<int32_t, int32_t, std::string, std::vector<int32_t>>> lines;
  std::optional<FormatError> fault;
};
CheckedList readChecked(std::string_view bytes) {
  CheckedList out;
  ByteReader reader(bytes);
  try {
    while (!reader.atEnd()) {
      const size_t start = reader.offset();
      const int32_t code = reader.signedVarint(), indent = reader.signedVarint();
      const std::string text(reader.string());
      const uint32_t count = reader.varint();
      if (count > reader.remaining()) {
        reader.failAt(start, "a command with " + std::to_string(count) + " parameters cannot fit in " +
                                 std::to_string(reader.remaining()) + " bytes");
      }
      std::vector<int32_t> parameters;
      for (uint32_t i = 0; i < count; ++i) parameters.push_back(reader.signedVarint());
      if (code == 0 && indent == 0 && text.empty() && count == 0 && reader.atEnd()) break;
      out.lines.emplace_back(code, indent, text, parameters);
    }
  } catch (const FormatError& e) {
    out.fault = e;
  }
  return out;
}

// Random lists (numbers of one to five bytes, negative ones among them, texts long enough for a
// two-byte length), whole and then damaged: a byte changed, cut short, a six-byte number, more
// parameters than bytes. The decoder gives what the checked reading gives, line for line, or fails
// at the same byte for the same reason.
TEST(CommandList, DecodesAndRefusesExactlyAsTheCheckedReadingDoes) {
  uint32_t state = 12345;
  auto next = [&](uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
  };
  auto number = [&]() -> int32_t {
    switch (next(5)) {
      case 0: return static_cast<int32_t>(next(128));
      case 1: return static_cast<int32_t>(next(16384));
      case 2: return static_cast<int32_t>(next(1u << 21));
      case 3: return -static_cast<int32_t>(next(100000)) - 1;
      default: return static_cast<int32_t>(state);
    }
  };
  size_t faults = 0, whole = 0;
  CommandList reused, fitted;  // their room is used again from round to round
  // Lines picked out as they are decoded, by a table of every bit pattern over the smaller codes
  // (a larger one, a negative one among them, picks nowhere); the vectors too are used again.
  std::vector<uint8_t> bitsByCode(20000);
  for (uint8_t& bits : bitsByCode) bits = static_cast<uint8_t>(next(256));
  std::array<std::vector<uint32_t>, 8> picked;
  LinePicks picks{bitsByCode.data(), bitsByCode.size(), {}};
  for (size_t bit = 0; bit < picked.size(); ++bit) picks.into[bit] = &picked[bit];
  for (int round = 0; round < 400; ++round) {
    std::vector<Line> lines;
    for (uint32_t n = next(12); n > 0; --n) {
      Line line{number(), static_cast<int32_t>(next(4)), std::string(next(3) == 0 ? next(300) : 0, 'a'), {}};
      for (uint32_t p = next(8); p > 0; --p) line.parameters.push_back(number());
      lines.push_back(next(8) == 0 ? Line{0, 0, "", {}} : line);  // a line like the terminator, before the end
    }
    std::string bytes = testgame::commandList(lines);
    switch (round % 5) {
      case 0: break;
      case 1: bytes[next(static_cast<uint32_t>(bytes.size()))] = static_cast<char>(next(256)); break;
      case 2: bytes.resize(next(static_cast<uint32_t>(bytes.size()))); break;
      case 3: bytes.insert(next(static_cast<uint32_t>(bytes.size())), "\x80\x80\x80\x80\x80\x01"s); break;
      default: bytes.insert(next(static_cast<uint32_t>(bytes.size())), "\x01\x00\x00\x7f"s); break;
    }
    // Inside a larger file, so that a read past the list's span would show.
    const std::string file = "\x81\x81" + bytes + "\x81\x81";
    const Span span{2, bytes.size()};
    const CheckedList expected = readChecked(bytes);
    // Copied; borrowing the file's texts, into room used again; and that copied into room of its size.
    const std::function<CommandList()> ways[] = {
        [&] { return decodeCommandList(file, span); },
        [&] {
          decodeCommandListBorrowing(reused, file, span);
          return reused;
        },
        [&] {
          decodeCommandListBorrowing(reused, file, span);
          fitted.copyFitted(reused);
          return fitted;
        },
        [&] {
          // Picked as decoded, and picked again from the list decoded: the same lines either way.
          decodeCommandListBorrowing(reused, file, span, &picks);
          for (const bool again : {false, true}) {
            if (again) pickLines(reused, picks);
            for (size_t bit = 0; bit < picked.size(); ++bit) {
              std::vector<uint32_t> wanted;
              for (size_t i = 0; i < reused.size(); ++i) {
                const auto code = static_cast<uint32_t>(reused.code(i));
                if (code < bitsByCode.size() && (bitsByCode[code] >> bit & 1) != 0) {
                  wanted.push_back(static_cast<uint32_t>(i));
                }
              }
              EXPECT_EQ(picked[bit], wanted) << round << " bit " << bit << (again ? " picked again" : "");
            }
          }
          return reused;
        },
    };
    for (const auto& way : ways) {
      try {
        const CommandList decoded = way();
        ASSERT_FALSE(expected.fault) << round << ": the checked reading fails at " << expected.fault->offset;
        ASSERT_EQ(decoded.size(), expected.lines.size()) << round;
        for (size_t i = 0; i < decoded.size(); ++i) {
          const auto& [code, indent, text, parameters] = expected.lines[i];
          EXPECT_EQ(decoded.code(i), code) << round << " line " << i;
          EXPECT_EQ(decoded.indent(i), indent) << round << " line " << i;
          EXPECT_EQ(decoded.text(i), text) << round << " line " << i;
          EXPECT_EQ(std::vector<int32_t>(decoded.parameters(i), decoded.parameters(i) + decoded.parameterCount(i)),
                    parameters)
              << round << " line " << i;
        }
        ++whole;
      } catch (const FormatError& e) {
        ASSERT_TRUE(expected.fault) << round << ": " << e.reason;
        EXPECT_EQ(e.offset, expected.fault->offset + 2) << round;
        EXPECT_EQ(e.reason, expected.fault->reason) << round;
        ++faults;
      }
    }
  }
  // A line added to a list that borrows its texts: the texts it had stay, now its own.
  {
    std::string file = testgame::commandList({Line{101, 0, "first", {1}}, Line{401, 1, "second", {}}});
    decodeCommandListBorrowing(reused, file, Span{0, file.size()});
    reused.add(10, 0, "third", {7, 8});
    std::fill(file.begin(), file.end(), 'x');
    ASSERT_EQ(reused.size(), 3u);
    EXPECT_EQ(reused.text(0), "first");
    EXPECT_EQ(reused.text(1), "second");
    EXPECT_EQ(reused.text(2), "third");
    EXPECT_EQ(reused.parameter(2, 1), 8);
  }
  EXPECT_GT(faults, 100u);  // both sides of the table were reached
  EXPECT_GT(whole, 100u);
}

testgame::Game smallGame() {
  testgame::Game game;
  game.heroes = {"Alex", "Brianna"};
  game.items = {"Potion", "Key \xe9"};  // a 1252 byte stays a byte
  game.switchCount = 20;
  game.variableCount = 30;
  std::vector<Line> lines = testgame::comment({"@assert_switch 3, ON,", " \"door\""});
  lines.push_back(Line{10210, 0, "", {0, 3, 3, 0}});
  game.commonEvents = {{1, "Setup", lines, 5}, {4, "Loop", {}, 4}};
  testgame::Page page;
  page.lines = {Line{10220, 0, "", {0, 1, 1, 1, 0, 5, 0}}};
  testgame::Page second = page;
  second.conditionFlags = 1 | 4;
  second.switchA = 7;
  second.variable = 9;
  second.value = -3;
  second.comparison = 5;
  second.trigger = 3;
  game.maps = {{1, "Town", {{5, "Door", 12, 7, {page, second}}, {9, "Guard", 0, 0, {page}}}, 0},
               {3, "Cave", {}, 1}};
  game.startMap = 3;
  game.startX = 4;
  game.startY = 6;
  return game;
}

TEST(GameFiles, ReadBackEveryFieldTheToolsUse) {
  const testgame::Game game = smallGame();
  const Database db = parseDatabase("db.ldb", testgame::databaseFile(game));
  EXPECT_EQ(db.heroes.at(2), "Brianna");
  EXPECT_EQ(db.items.at(2), "Key \xe9");
  EXPECT_EQ(db.switchCount, 20);
  EXPECT_EQ(db.variableCount, 30);
  ASSERT_EQ(db.commonEvents.size(), 2u);
  EXPECT_EQ(db.commonEvents[1].id, 4);
  EXPECT_EQ(db.commonEvents[1].trigger, 4);
  const CommandList common = db.commands(*db.commonEvent(1));
  ASSERT_EQ(common.size(), 3u);  // the terminator is not kept
  EXPECT_EQ(common.code(1), catalogue::kCommentLine);
  EXPECT_EQ(common.text(1), " \"door\"");
  EXPECT_EQ(common.parameter(2, 1), 3);
  EXPECT_EQ(common.parameter(2, 9), 0);  // past the last parameter
  EXPECT_EQ(db.commands(*db.commonEvent(4)).size(), 0u);

  const MapTree tree = parseMapTree("t.lmt", testgame::mapTreeFile(game));
  ASSERT_EQ(tree.entries.size(), 3u);
  EXPECT_EQ(tree.entry(3)->name, "Cave");
  EXPECT_EQ(tree.entry(3)->parent, 1);
  EXPECT_EQ(tree.entry(1)->kind, 1);
  EXPECT_EQ(tree.entry(0)->kind, 0);
  EXPECT_EQ(tree.startMap, 3);
  EXPECT_EQ(tree.startY, 6);

  const MapUnit map = parseMapUnit("Map0001.lmu", testgame::mapFile(game.maps[0]));
  ASSERT_EQ(map.events.size(), 2u);
  const MapEvent& door = *map.event(5);
  EXPECT_EQ(door.name, "Door");
  EXPECT_EQ(door.x, 12);
  EXPECT_EQ(door.y, 7);
  ASSERT_EQ(door.pages.size(), 2u);
  const PageConditions& c = door.page(2)->conditions;
  EXPECT_EQ(c.flags, 5);
  EXPECT_EQ(c.switchA, 7);
  EXPECT_EQ(c.value, -3);
  EXPECT_EQ(c.comparison, 5);
  EXPECT_EQ(door.page(2)->trigger, 3);
  EXPECT_EQ(map.commands(*door.page(1)).parameter(0, 5), 5);
  EXPECT_EQ(map.event(6), nullptr);

  const SaveData save = parseSaveData("Save01.lsd", testgame::saveFile({0, 1, 5}, {7, -9999999}, 3, 8, 2));
  EXPECT_EQ(save.switches, (std::vector<uint8_t>{0, 1, 1}));  // any byte but 0 is ON
  EXPECT_EQ(save.variables, (std::vector<int32_t>{7, -9999999}));
  EXPECT_EQ(save.map, 3);
  EXPECT_EQ(save.x, 8);
  EXPECT_EQ(save.party, std::vector<int32_t>{1});
}

TEST(GameFiles, UnknownChunksAreSkippedAndMissingOnesTakeTheirDefaults) {
  // A third-party chunk (0x21) before the switches, and a page with no conditions chunk at all.
  const std::string db = testgame::text("LcfDataBase") + chunk(0x21, "\x01\x02\x03") +
                         chunk(0x17, testgame::records({{1, ""}, {2, chunk(0x01, "Door")}}));
  const Database read = parseDatabase("x.ldb", db);
  EXPECT_EQ(read.switchCount, 2);
  EXPECT_EQ(read.switches.at(2), "Door");
  EXPECT_TRUE(read.commonEvents.empty());

  const std::string page = testgame::records({{1, chunk(0x34, std::string(4, '\0'))}});
  const std::string map = testgame::text("LcfMapUnit") +
                          chunk(0x51, testgame::records({{2, chunk(0x05, page)}})) + '\0';
  const MapUnit unit = parseMapUnit("Map0002.lmu", map);
  const EventPage& only = unit.events.at(0).pages.at(0);
  EXPECT_EQ(only.conditions.switchA, 1);
  EXPECT_EQ(only.conditions.comparison, 1);
  EXPECT_EQ(only.trigger, 0);
  EXPECT_EQ(unit.events[0].x, 0);
}

TEST(GameFiles, AMapReadIntoOneUsedAgainKeepsNothingOfTheMapBefore) {
  char pattern[] = "/tmp/vesk_mapXXXXXX";
  const std::string dir = mkdtemp(pattern);
  const testgame::Game game = smallGame();
  testgame::writeFile(dir + "/Map0001.lmu", testgame::mapFile(game.maps[0]));
  // After two named, placed events with conditions: one with no name, place or conditions chunk.
  const std::string page = testgame::records({{1, chunk(0x34, std::string(4, '\0'))}});
  testgame::writeFile(dir + "/Map0002.lmu", testgame::text("LcfMapUnit") +
                                                 chunk(0x51, testgame::records({{2, chunk(0x05, page)}})) + '\0');
  testgame::writeFile(dir + "/Map0003.lmu", testgame::text("LcfMapUnit") + chunk(0x51, "\x01\x04"));
  MapUnit map;
  readMapUnitInto(dir + "/Map0001.lmu", map);
  ASSERT_EQ(map.events.size(), 2u);
  readMapUnitInto(dir + "/Map0002.lmu", map);
  ASSERT_EQ(map.events.size(), 1u);
  const MapEvent& bare = map.events[0];
  EXPECT_EQ(bare.id, 2);
  EXPECT_EQ(bare.name, "");
  EXPECT_EQ(bare.x, 0);
  EXPECT_EQ(bare.y, 0);
  ASSERT_EQ(bare.pages.size(), 1u);
  EXPECT_EQ(bare.pages[0].conditions.flags, 0);
  EXPECT_EQ(bare.pages[0].conditions.switchA, 1);
  EXPECT_EQ(bare.pages[0].conditions.comparison, 1);
  EXPECT_EQ(bare.pages[0].trigger, 0);
  EXPECT_EQ(map.commands(bare.pages[0]).size(), 0u);
  readMapUnitInto(dir + "/Map0001.lmu", map);  // and back: the first map whole again
  ASSERT_EQ(map.events.size(), 2u);
  EXPECT_EQ(map.event(5)->name, "Door");
  EXPECT_EQ(map.event(5)->page(2)->conditions.value, -3);
  EXPECT_EQ(map.event(9)->pages.size(), 1u);
  EXPECT_THROW(readMapUnitInto(dir + "/Map0003.lmu", map), GameFileError);  // a record cut short
  EXPECT_TRUE(map.events.empty());
  EXPECT_THROW(readMapUnitInto(dir + "/Map0004.lmu", map), GameFileError);  // no such file
  EXPECT_TRUE(map.events.empty());
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

// What a reader must say about a malformed file: the file, the offset, the reason.
void expectRefused(const std::function<void()>& read, size_t offset, const std::string& reason) {
  try {
    read();
    ADD_FAILURE() << "not refused: " << reason;
  } catch (const GameFileError& e) {
    EXPECT_EQ(e.offset(), offset) << e.what();
    EXPECT_NE(e.reason().find(reason), std::string::npos) << e.what();
    EXPECT_EQ(e.file(), "bad.file");
  }
}

TEST(GameFiles, MalformedFilesNameTheOffsetOfTheirFault) {
  const std::string header = testgame::text("LcfDataBase");  // 12 bytes
  expectRefused([&] { parseDatabase("bad.file", "LcfDataBase"); }, 0, "not a game file");
  expectRefused([&] { parseMapUnit("bad.file", testgame::text("LcfDataBase") + '\0'); }, 0, "LcfMapUnit");
  // A chunk that claims more bytes than the file has.
  expectRefused([&] { parseDatabase("bad.file", header + "\x17\x7f\x01"); }, 12, "claims 127 bytes, but 1 remain");
  // A record count that cannot fit: no allocation for two billion records.
  expectRefused([&] { parseDatabase("bad.file", header + chunk(0x17, "\x87\xff\xff\xff\x7f\x01\x00")); }, 14,
                "a list of 2147483647 records cannot fit in 1 bytes");
  // A six-byte varint as a chunk ID.
  expectRefused([&] { parseDatabase("bad.file", header + "\x80\x80\x80\x80\x80\x01"); }, 12, "longer than 5 bytes");
  // A command claiming more parameters than bytes remain, inside a common event's list.
  const std::string list = std::string("\x0a\x00\x00\x85\x00\x01", 6);
  const Database db = parseDatabase("bad.file", header + chunk(0x19, testgame::records({{1, chunk(0x16, list)}})));
  expectRefused([&] { db.commands(db.commonEvents.at(0)); }, 18, "a command with 640 parameters cannot fit in 1 bytes");
  // A save's variables that are not whole 4-byte values.
  expectRefused([&] { parseSaveData("bad.file", testgame::text("LcfSaveData") + chunk(0x65, chunk(0x22, "abc") + '\0')); },
                16, "not whole 4-byte values");
}

// A walk lets go of the database's bytes but the scripts it has still to decode: those decode as
// before, with a fault at its place in the file, and one let go is refused, not read from freed room.
TEST(GameFiles, ADatabaseKeepsOnlyTheScriptsStillWantedAndTheirFaultsStayWhereTheFileHasThem) {
  const std::string header = testgame::text("LcfDataBase");
  const std::string good = testgame::commandList({Line{12410, 0, "@watch", {}}, Line{1005, 0, "", {3}}});
  const std::string broken("\x0a\x00\x00\x85\x00\x01", 6);  // 640 parameters in 1 byte
  const std::string troops = testgame::records(
      {{1, chunk(0x01, "Slimes") + chunk(0x0B, testgame::records({{1, chunk(0x0C, good)}, {2, chunk(0x0C, broken)}}))}});
  const std::string animations = testgame::records({{1, chunk(0x01, std::string(5000, 'a'))}});
  Database db = parseDatabase("bad.file", header + chunk(0x0F, troops) + chunk(0x13, animations) +
                                              chunk(0x19, testgame::records({{1, chunk(0x16, good)}, {2, chunk(0x01, "none")}})));
  const std::vector<BattlePage>& pages = db.troops.at(0).pages;
  size_t fault = 0;
  try {
    db.commands(pages.at(1));
  } catch (const GameFileError& e) {
    fault = e.offset();
  }
  ASSERT_GT(fault, 0u);
  const auto same = [](const CommandList& a, const CommandList& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a.code(i) != b.code(i) || a.text(i) != b.text(i) || a.parameter(i, 0) != b.parameter(i, 0)) return false;
    }
    return true;
  };
  const CommandList common = db.commands(db.commonEvents.at(0));
  const CommandList battle = db.commands(pages.at(0));

  db.keepOnlyScripts(true, true);
  EXPECT_TRUE(db.bytes.empty());
  EXPECT_TRUE(same(db.commands(db.commonEvents.at(0)), common));
  EXPECT_EQ(db.commands(db.commonEvents.at(1)).size(), 0u);  // no script at all
  EXPECT_TRUE(same(db.commands(pages.at(0)), battle));
  expectRefused([&] { db.commands(pages.at(1)); }, fault, "a command with 640 parameters cannot fit in 1 bytes");

  db.keepOnlyScripts(false, true);
  EXPECT_THROW(db.commands(db.commonEvents.at(0)), std::logic_error);
  EXPECT_TRUE(same(db.commands(pages.at(0)), battle));
  expectRefused([&] { db.commands(pages.at(1)); }, fault, "a command with 640 parameters cannot fit in 1 bytes");
  EXPECT_EQ(db.names(RecordKind::kAnimation).at(1), std::string(5000, 'a'));  // names were read: they stay
}

TEST(GameFiles, AChunkListIsToldFromAValueWithoutReadingPastItsEnd) {
  const struct {
    std::string bytes;
    bool list;
  } kCases[] = {
      {std::string("\x01\x02" "ab\x00", 5), true},
      {std::string("\x00", 1), true},
      {std::string("\x00" "after", 6), true},              // as the reader leaves it: after the closing 0
      {std::string("\x81\x00\x00\x00", 4), true},         // a two-byte ID, an empty payload
      {"", false},
      {"\x01\x02" "ab", false},                             // no closing 0
      {std::string("\x01\x05" "ab\x00", 5), false},        // a payload past the end
      {"\x80\x80\x80\x80\x80\x01", false},              // an ID of six bytes
      {std::string("\x90\x80\x80\x80\x00\x00", 6), false},  // an ID beyond 32 bits
      {"Hero", false},
  };
  for (const auto& c : kCases) {
    bool reads = true;
    try {
      ByteReader reader(c.bytes);
      forEachChunk(reader, true, [](uint32_t, ByteReader&) {});
    } catch (const FormatError&) {
      reads = false;
    }
    EXPECT_EQ(reads, c.list) << testing::PrintToString(c.bytes);
    EXPECT_EQ(holdsChunkList(ByteReader(c.bytes)), c.list) << testing::PrintToString(c.bytes);
  }
}

TEST(GameFiles, EveryTruncationIsRefusedOrReadWithoutReadingPastTheEnd) {
  const testgame::Game game = smallGame();
  const std::string db = testgame::databaseFile(game), tree = testgame::mapTreeFile(game),
                    map = testgame::mapFile(game.maps[0]),
                    save = testgame::saveFile(
                        {1, 0, 1}, {1, 2, 3}, 1, 0, 0,
                        testgame::savedScripts(testgame::interpreterState({{game.maps[0].events[0].pages[0].lines, 1, 1}}, 2),
                                               {{1, testgame::interpreterState({{{testgame::Line{11410, 0, "", {1}}}, 0, 1}})}},
                                               {{1, testgame::interpreterState({})}}));
  for (size_t n = 0; n < map.size(); ++n) {
    // Lists that end with their closing 0 cannot be cut anywhere and still be whole. The copy
    // is exactly n bytes, so a read past it is caught by the sanitizers.
    EXPECT_THROW(parseMapUnit("m", map.substr(0, n)), GameFileError) << n;
  }
  for (size_t n = 0; n < tree.size(); ++n) EXPECT_THROW(parseMapTree("t", tree.substr(0, n)), GameFileError) << n;
  // The database and saves run to the end of the file: a cut between chunks is a shorter file.
  for (size_t n = 0; n < db.size(); ++n) {
    try {
      const Database read = parseDatabase("d", db.substr(0, n));
      for (const CommonEvent& e : read.commonEvents) read.commands(e);
    } catch (const GameFileError& e) {
      EXPECT_LE(e.offset(), n);
    }
  }
  for (size_t n = 0; n < save.size(); ++n) {
    try {
      parseSaveData("s", save.substr(0, n));
    } catch (const GameFileError& e) {
      EXPECT_LE(e.offset(), n);
    }
  }
}

// More maps than the queue keeps read ahead, so that every slot is used again, by the reading
// thread or by the walk when it reads ahead itself; a missing file and a broken one among them.
// The handles a process holds: a queue left early must close the files it opened ahead.
size_t openHandles() {
#ifdef __linux__
  size_t count = 0;
  if (DIR* listing = opendir("/proc/self/fd")) {
    while (readdir(listing) != nullptr) ++count;
    closedir(listing);
  }
  return count;
#else
  return 0;
#endif
}

// Whether the walk asks at once or only after the reading thread has opened every file ahead, each
// map comes in order, and a missing file, a broken one and a folder each with its own error. Every
// page's script comes as the map itself decodes it, a broken one with its own error while the map's
// other pages are still there: with one, two or three maps ahead, the reading thread decoding ahead
// or not, every page asked for or only some. A page asked for out of order is refused.
TEST(MapQueue, HandsOutEveryMapInOrderWithItsOwnErrorAndStopsWhenLeftEarly) {
  char pattern[] = "/tmp/vesk_queueXXXXXX";
  const std::string dir = mkdtemp(pattern);
  constexpr int kMaps = 40;
  constexpr int kBrokenPage = 17;  // a map whose second event's page has a text longer than its list
  std::vector<std::string> paths;
  for (int id = 1; id <= kMaps; ++id) {
    paths.push_back(dir + "/" + mapFileName(id));
    testgame::Map map{id, "", {}};
    for (int e = 1; e <= id % 4 + 1; ++e) {
      std::vector<testgame::Page> pages(static_cast<size_t>((id + e) % 3));
      for (size_t p = 0; p < pages.size(); ++p) {
        for (int l = 0; l < id * 3 + e; ++l) {
          pages[p].lines.push_back(Line{10110, 0, "Map " + std::to_string(id), {l, e}});
        }
      }
      if (id == kBrokenPage && e == 2) pages.push_back(testgame::Page{{Line{10110, 0, "BREAKHERE", {}}}});
      map.events.push_back({e, "Event " + std::to_string(id) + "." + std::to_string(e), 0, 0, pages});
    }
    std::string file = testgame::mapFile(map);
    if (id == kBrokenPage) {
      const size_t text = file.find("BREAKHERE");
      ASSERT_NE(text, std::string::npos);
      file[text - 1] = 0x7F;  // the text's length, past the list's end: the chunks around it still hold
    }
    if (id == 13) {
      testgame::writeFile(paths.back(), "LcfMapUnit but broken");
    } else if (id == 21) {
      ASSERT_EQ(mkdir(paths.back().c_str(), 0700), 0);
    } else if (id != 7) {
      testgame::writeFile(paths.back(), file);
    }
  }
  const std::map<int, std::string> refused = {
      {7, "No such file or directory"}, {13, "LcfMapUnit"}, {21, "not a regular file"}};
  const size_t handlesBefore = openHandles();
  // The lines of code 10110 picked out, where the walk's side decodes them.
  std::vector<uint8_t> bitsByCode(10111);
  bitsByCode[10110] = 1 << 3;
  std::array<std::vector<uint32_t>, 8> picked;
  LinePicks picks{bitsByCode.data(), bitsByCode.size(), {}};
  picks.into[3] = &picked[3];
  size_t pagesPicked = 0;
  for (int round = 0; round < 36; ++round) {
    const bool decoding = round % 4 >= 2;
    const bool skipping = round % 3 == 2;  // every other page only: the skipped ones are no side's
    MapQueue queue(paths, static_cast<size_t>(round % 12 / 4 + 1), decoding);
    if (round % 6 < 3) queue.pickAs(&picks);
    if (round % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // every file opened ahead
    for (int id = 1; id <= kMaps; ++id) {
      const MapQueue::Read read = queue.next();
      if (refused.count(id) != 0) {
        ASSERT_NE(read.error, nullptr) << id;
        EXPECT_EQ(read.map, nullptr);
        EXPECT_EQ(read.error->file(), paths[static_cast<size_t>(id - 1)]);
        EXPECT_NE(read.error->reason().find(refused.at(id)), std::string::npos) << read.error->reason();
        continue;
      }
      ASSERT_NE(read.map, nullptr) << id;
      EXPECT_EQ(read.map->path, paths[static_cast<size_t>(id - 1)]);
      ASSERT_EQ(read.map->events.size(), static_cast<size_t>(id % 4 + 1)) << id;
      EXPECT_EQ(read.map->events.back().name, "Event " + std::to_string(id) + "." + std::to_string(id % 4 + 1));
      size_t script = 0;
      for (const MapEvent& event : read.map->events) {
        for (const EventPage& page : event.pages) {
          ASSERT_LT(script, read.pageCount) << id;
          if (skipping && script++ % 2 == 0) continue;
          const MapQueue::Script& got = queue.script(skipping ? script - 1 : script++);
          if (id == kBrokenPage && event.id == 2 && &page == &event.pages.back()) {
            ASSERT_TRUE(got.error) << id;
            EXPECT_EQ(got.error->file(), read.map->path);
            EXPECT_THROW(read.map->commands(page), GameFileError);
            continue;
          }
          ASSERT_FALSE(got.error) << id << " " << got.error->what();
          const CommandList expected = read.map->commands(page);
          ASSERT_EQ(got.lines.size(), expected.size()) << id;
          if (got.picked) {
            EXPECT_LT(round % 6, 3) << id;  // picked only when asked to
            std::vector<uint32_t> all(expected.size());
            for (size_t l = 0; l < all.size(); ++l) all[l] = static_cast<uint32_t>(l);
            EXPECT_EQ(picked[3], all) << id;  // every line's code is 10110
            ++pagesPicked;
          }
          for (size_t l = 0; l < expected.size(); ++l) {
            ASSERT_EQ(got.lines.code(l), expected.code(l));
            ASSERT_EQ(got.lines.text(l), expected.text(l));
            ASSERT_EQ(got.lines.parameterCount(l), expected.parameterCount(l));
            ASSERT_EQ(got.lines.parameter(l, 0), expected.parameter(l, 0));
            ASSERT_EQ(got.lines.parameter(l, 1), expected.parameter(l, 1));
          }
        }
      }
      EXPECT_EQ(read.pageCount, script) << id;
      if (script > 0 && !(skipping && (script - 1) % 2 == 0)) {
        EXPECT_THROW(queue.script(script - 1), std::logic_error) << id;  // asked for before
      }
      EXPECT_THROW(queue.script(script), std::logic_error) << id;  // past the last
    }
  }
  for (const bool decoding : {false, true}) {
    MapQueue leftEarly(paths, 2, decoding);  // the walk stops after two maps: the reader must not wait for ever
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    leftEarly.next();
    leftEarly.next();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the reading thread decodes what it may
  }
  EXPECT_GT(pagesPicked, 0u);
  EXPECT_EQ(openHandles(), handlesBefore);
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

TEST(GameFile, ReadsEveryByteIntoARoomUsedAgainAndRefusesWhatIsNoFileWithoutWaiting) {
  char pattern[] = "/tmp/vesk_readXXXXXX";
  const std::string dir = mkdtemp(pattern);
  std::string large;
  for (int i = 0; i < 300000; ++i) large += static_cast<char>(i * 7 % 256);
  testgame::writeFile(dir + "/large.lmu", large);
  testgame::writeFile(dir + "/small.lmu", "LcfMapUnit");
  testgame::writeFile(dir + "/empty.lmu", "");
  std::string room;
  readFileInto(dir + "/large.lmu", room);
  EXPECT_EQ(room, large);
  readFileInto(dir + "/small.lmu", room);  // a shorter file after a longer one: nothing of the first is left
  EXPECT_EQ(room, "LcfMapUnit");
  readFileInto(dir + "/empty.lmu", room);
  EXPECT_EQ(room, "");
  // A larger file than any before: room of its size, not twice the room held (a string's growth).
  testgame::writeFile(dir + "/larger.lmu", large + large.substr(0, 100000));
  readFileInto(dir + "/larger.lmu", room);
  EXPECT_EQ(room, large + large.substr(0, 100000));
  EXPECT_LT(room.capacity(), 400000u * 5 / 4);

  // A pipe nobody writes to would block an open or a read for ever: it is refused at once.
  ASSERT_EQ(mkfifo((dir + "/pipe.lmu").c_str(), 0600), 0);
  const struct {
    std::string path, reason;
  } refused[] = {
      {dir + "/missing.lmu", "No such file or directory"},
      {dir, "not a regular file"},
      {dir + "/pipe.lmu", "not a regular file"},
      {dir + "/small.lmu/inside", "Not a directory"},
      {dir + "/small"s + '\0' + ".lmu", "Invalid argument"},
  };
  for (const auto& c : refused) {
    try {
      readFileBytes(c.path);
      ADD_FAILURE() << c.path;
    } catch (const GameFileError& e) {
      EXPECT_EQ(e.file(), c.path);
      EXPECT_EQ(e.offset(), 0u);
      EXPECT_EQ(e.reason(), c.reason) << c.path;
    }
  }
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

TEST(GameFile, SubfoldersAreListedWithLinksToFoldersAndNothingElse) {
  char pattern[] = "/tmp/vesk_foldersXXXXXX";
  const std::string dir = mkdtemp(pattern);
  ASSERT_EQ(mkdir((dir + "/Picture").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir + "/Music").c_str(), 0700), 0);
  testgame::writeFile(dir + "/Map0001.lmu", "LcfMapUnit");
  ASSERT_EQ(symlink("Picture", (dir + "/Linked").c_str()), 0);         // a link to a folder counts
  ASSERT_EQ(symlink("Map0001.lmu", (dir + "/MapLink").c_str()), 0);    // a link to a file does not
  ASSERT_EQ(symlink("nowhere", (dir + "/Dangling").c_str()), 0);       // nor one to nothing
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  std::vector<std::string> folders;
  std::string why;
  ASSERT_TRUE(listSubfolders(dir, folders, why)) << why;
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"Linked", "Music", "Picture"}));

  folders.clear();
  EXPECT_FALSE(listSubfolders(dir + "/missing", folders, why));
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_FALSE(listSubfolders(dir + "/Map0001.lmu", folders, why));
  EXPECT_EQ(why, "Not a directory");
  EXPECT_TRUE(folders.empty());
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

TEST(GameFolder, FindsItsFilesWhateverTheirCaseAndRefusesFoldersThatAreNoGame) {
  char pattern[] = "/tmp/vesk_folderXXXXXX";
  const std::string dir = mkdtemp(pattern);
  EXPECT_THROW(GameFolder{dir}, GameFileError);
  testgame::writeFile(dir + "/Game.LDB", "");
  testgame::writeFile(dir + "/Game.lmt", "");
  testgame::writeFile(dir + "/MAP0012.LMU", "");
  const GameFolder folder(dir);
  EXPECT_EQ(folder.database(), dir + "/Game.LDB");
  EXPECT_TRUE(folder.hasMap(12));
  EXPECT_EQ(folder.mapPath(12), dir + "/MAP0012.LMU");
  EXPECT_FALSE(folder.hasMap(2));
  EXPECT_EQ(folder.mapPath(2), dir + "/Map0002.lmu");
  // Only names the editor writes are map files; a number past 32 bits is just another file's name.
  for (const char* name : {"Map00013.lmu", "Map9999999999.lmu", "Map12345.lmu", "map2147483647.lmu", "Map0x14.lmu"}) {
    testgame::writeFile(dir + "/" + name, "");
  }
  const GameFolder more(dir);
  EXPECT_FALSE(more.hasMap(13));
  EXPECT_TRUE(more.hasMap(12345));
  EXPECT_TRUE(more.hasMap(2147483647));
  EXPECT_FALSE(more.hasMap(20));
  // Where the file system tells cases apart and both are there, the name the editor writes wins;
  // every name is listed once.
  testgame::writeFile(dir + "/Map0012.lmu", "");
  testgame::writeFile(dir + "/map0003.LMU", "");
  testgame::writeFile(dir + "/RPG.ini", "");
  const GameFolder both(dir);
  EXPECT_EQ(both.mapPath(12), dir + "/Map0012.lmu");
  EXPECT_EQ(both.mapPath(3), dir + "/map0003.LMU");
  EXPECT_TRUE(both.hasMap(3));
  EXPECT_EQ(both.namesEndingIn(".ini"), std::vector<std::string>{"RPG.ini"});
  EXPECT_EQ(both.namesEndingIn("12.lmu"), std::vector<std::string>{"Map0012.lmu"});
  EXPECT_EQ(both.namesEndingIn("3.lmu"), (std::vector<std::string>{"Map00013.lmu", "map0003.LMU"}));
  testgame::writeFile(dir + "/Other.ldb", "");
  try {
    GameFolder again(dir);
    ADD_FAILURE();
  } catch (const GameFileError& e) {
    EXPECT_NE(std::string(e.what()).find("more than one .ldb file"), std::string::npos) << e.what();
  }
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

TEST(NameTable, TheLastNameSetForAnIdIsItsNameInWhateverOrderTheyCome) {
  const struct {
    const char* name;
    std::vector<std::pair<int32_t, std::string>> set;
    std::vector<std::pair<int32_t, std::string>> expected;  // in order, as iterated once sorted
  } cases[] = {
      {"rising, as files keep them", {{1, "Door"}, {2, ""}, {7, "Gate"}}, {{1, "Door"}, {2, ""}, {7, "Gate"}}},
      {"out of order, one ID twice", {{7, "Gate"}, {-3, "Odd"}, {2, "Old"}, {1, "Door"}, {2, "New"}},
       {{-3, "Odd"}, {1, "Door"}, {2, "New"}, {7, "Gate"}}},
      {"one ID again and again", {{5, "a"}, {5, "b"}, {5, "c"}}, {{5, "c"}}},
  };
  for (const auto& c : cases) {
    NameTable table;
    for (const auto& [id, name] : c.set) table.set(id, name);
    for (const auto& [id, name] : c.expected) EXPECT_EQ(table.find(id), std::optional<std::string_view>(name)) << c.name;
    EXPECT_FALSE(table.find(3)) << c.name;
    EXPECT_THROW(table.at(3), std::out_of_range) << c.name;
    table.sortById();
    std::vector<std::pair<int32_t, std::string>> seen;
    for (const auto& [id, name] : table) seen.emplace_back(id, std::string(name));
    EXPECT_EQ(seen, c.expected) << c.name;
    for (const auto& [id, name] : c.expected) EXPECT_EQ(table.at(id), name) << c.name;
  }
}

TEST(OpenedGame, ListsAndReadsOnceAndGivesTheSameErrorEachTime) {
  char pattern[] = "/tmp/vesk_openedXXXXXX";
  const std::string dir = mkdtemp(pattern);
  OpenedGame none(dir);  // no game yet: each call says so, even once the files are there
  EXPECT_THROW(none.folder(), GameFileError);
  testgame::Game game;
  game.heroes = {"Ana"};
  testgame::writeGame(dir, game);
  try {
    none.databaseBytes();
    ADD_FAILURE();
  } catch (const GameFileError& e) {
    EXPECT_EQ(e.file(), dir);
    EXPECT_NE(std::string(e.what()).find("no .ldb file"), std::string::npos) << e.what();
  }

  OpenedGame opened(dir);
  const std::string path = opened.folder().database();
  const std::string bytes = opened.databaseBytes();
  ASSERT_EQ(unlink(path.c_str()), 0);  // read once: what was read stays, and is parsed
  EXPECT_EQ(opened.databaseBytes(), bytes);
  const Database db = opened.readDatabase();
  EXPECT_EQ(db.path, path);
  EXPECT_EQ(db.heroes.at(1), "Ana");
  EXPECT_THROW(opened.databaseBytes(), GameFileError);  // taken by the parse: the file is read again
  try {
    opened.readDatabase();
    ADD_FAILURE();
  } catch (const GameFileError& e) {
    EXPECT_EQ(e.file(), path);
  }
  EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

}  // namespace
}  // namespace vesk::gamefiles
