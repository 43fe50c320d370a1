// The stand-in game's growth rule, and the host table that carries a game across the boundary
// between a host process and the plugin it loaded.
#include <gtest/gtest.h>

#include <limits>

#include "host/host_table.h"
#include "hostsim/host_table_filling.h"
#include "hostsim/stand_in_game.h"

namespace vesk {
namespace {

// The two ends of the range behave differently. An ID below 1 answers off or 0 and leaves the
// length alone, while a read past the end extends the list to that ID: switch 10 takes the length
// from 3 to 10, and variable 7 takes it from 4 to 7. Each expected length depends on the calls
// before it, so the order of the lines matters.
TEST(StandInGame, ReadsBelowOneTouchNothingAndReadsPastTheEndGrowTheList) {
  StandInGame game;
  game.switches.write(3, 1);
  game.variables.write(4, -9);
  EXPECT_EQ(game.switches.length(), 3);

  EXPECT_FALSE(game.switchState(0));
  EXPECT_EQ(game.variableValue(-5), 0);
  EXPECT_EQ(game.variableValue(std::numeric_limits<int32_t>::min()), 0);
  EXPECT_EQ(game.switches.length(), 3);
  EXPECT_EQ(game.variables.length(), 4);

  EXPECT_TRUE(game.switchState(3));
  EXPECT_EQ(game.variableValue(4), -9);
  EXPECT_FALSE(game.switchState(10));
  EXPECT_EQ(game.switches.length(), 10);
  EXPECT_EQ(game.variableValue(7), 0);
  EXPECT_EQ(game.variables.length(), 7);
  EXPECT_EQ(game.variableValue(5), 0);  // a read inside the list does not shrink or grow it
  EXPECT_EQ(game.variables.length(), 7);
  EXPECT_EQ(game.variableValue(4), -9);  // growth never writes an existing value
}

TEST(StandInGame, GrowsUpToTheBoundWithoutStorageInProportionAndNeverBeyondIt) {
  StandInGame game;
  EXPECT_EQ(game.variableValue(kMaxGrowableId), 0);
  EXPECT_EQ(game.variables.length(), kMaxGrowableId);
  // The read above has already grown the list to the bound, so these writes land in the last two
  // places of a list at its full length.
  game.variables.write(kMaxGrowableId, 42);
  game.variables.write(kMaxGrowableId - 1, -1);
  EXPECT_EQ(game.variableValue(kMaxGrowableId), 42);
  EXPECT_EQ(game.variableValue(kMaxGrowableId - 1), -1);
  EXPECT_EQ(game.variableValue(70000), 0);

  // One past the bound and the largest int32_t are both refused. The write stores nothing, the
  // reads give the defaults, and the lengths checked after the loop show that none of these calls
  // grew a list.
  for (int32_t id : {kMaxGrowableId + 1, std::numeric_limits<int32_t>::max()}) {
    game.switches.write(id, 1);
    EXPECT_FALSE(game.switchState(id));
    EXPECT_EQ(game.variableValue(id), 0);
  }
  EXPECT_EQ(game.switches.length(), 0);
  EXPECT_EQ(game.variables.length(), kMaxGrowableId);
}

TEST(StandInGame, NamesThatDoNotExistAreEmpty) {
  StandInGame game;
  game.mapEvents[5] = "Door";
  // The \xe9 is one raw byte, not UTF-8, so the name is 7 bytes long and must come back byte for
  // byte.
  game.items[2] = std::string("Po\xe9tion", 7);
  EXPECT_EQ(game.mapEventName(5), "Door");
  EXPECT_EQ(game.mapEventName(6), "");
  EXPECT_EQ(game.itemName(2), std::string("Po\xe9tion", 7));
  EXPECT_EQ(game.heroName(-1), "");
}

TEST(HostTable, CarriesEveryReadAndTheBoxAcrossUnchanged) {
  StandInGame game;
  game.switches.write(2, 1);
  game.variables.write(3, -7);
  game.heroes[1] = "Alex";
  game.items[4] = std::string("a\0b", 3);  // names are bytes with a length, not C strings
  std::string shown;
  // The lambda captures nothing, so it can reach `shown` only through the context pointer handed
  // back to it.
  auto present = [](void* context, const char* caption, const char* text, uint32_t style) {
    *static_cast<std::string*>(context) = std::string(caption) + "|" + text + "|" + std::to_string(style);
  };
  // The context holds pointers to `game` and `shown`, so both must outlive every call made through
  // the table.
  HostTableContext context{&game, present, &shown};
  VeskHostTable table{};
  fillHostTable(table, context);

  TableGame seen(table);
  EXPECT_TRUE(seen.switchState(2));
  EXPECT_FALSE(seen.switchState(9));
  EXPECT_EQ(game.switches.length(), 9);  // growth happens in the host's game
  EXPECT_EQ(seen.variableValue(3), -7);
  EXPECT_EQ(seen.heroName(1), "Alex");
  EXPECT_EQ(seen.itemName(4), std::string("a\0b", 3));
  EXPECT_EQ(seen.mapEventName(1), "");
  // The caller passes the table's own context along with the box. The style 0x40 arrives as the
  // decimal 64 in the text checked below.
  table.showBox(table.context, "C", "T", 0x40);
  EXPECT_EQ(shown, "C|T|64");
}

TEST(NoGame, ReadsEverySwitchOffEveryVariableZeroAndEveryNameEmpty) {
  setHostGame(nullptr);  // what a plugin sees when its host offers no game
  HostGame& game = hostGame();
  for (int32_t id : {1, 7, 2147483647}) {
    EXPECT_FALSE(game.switchState(id));
    EXPECT_EQ(game.variableValue(id), 0);
    EXPECT_EQ(game.mapEventName(id), "");
    EXPECT_EQ(game.itemName(id), "");
    EXPECT_EQ(game.heroName(id), "");
  }
}

TEST(HostTable, MissingFunctionsReadAsAGameWithNothing) {
  VeskHostTable empty{};
  // Zero-initialising leaves every function pointer null. The full size is filled in so that the
  // reads below meet null entries in a table of normal size, not a table that is too short.
  empty.structSize = sizeof empty;
  TableGame seen(empty);
  EXPECT_FALSE(seen.switchState(1));
  EXPECT_EQ(seen.variableValue(1), 0);
  EXPECT_EQ(seen.mapEventName(1), "");
  EXPECT_EQ(seen.itemName(1), "");
  EXPECT_EQ(seen.heroName(1), "");
}

}  // namespace
}  // namespace vesk
