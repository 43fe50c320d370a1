// The engine view over a game laid out as the runtime lays it out (anywhere in memory, routines
// injected), and the runtime check on a main module's headers.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "host/engine_game.h"
#include "host/engine_layout.h"
#include "host/engine_runtime_check.h"
#include "tests/engine_memory.h"

namespace vesk::testing {
namespace {

using Anchor = EngineMemory::Anchor;

class EngineView : public ::testing::Test {
 protected:
  EngineView() : game(memory.image()) { memory.newGameState({0, 1, 0x80, 0}, {7, -3, 2147483647}); }
  // Declared before `game`, because members are initialised in declaration order and `game` is
  // built from memory.image().
  EngineMemory memory{EngineMemory::Placement::kAnywhere};
  EngineGame game;
};

TEST_F(EngineView, ReadsSwitchesAndVariablesInPlaceAnyNonZeroByteAsOn) {
  EXPECT_FALSE(game.switchState(1));
  EXPECT_TRUE(game.switchState(2));
  EXPECT_TRUE(game.switchState(3));  // 0x80 is ON, given as plain true
  EXPECT_FALSE(game.switchState(4));
  EXPECT_EQ(game.variableValue(1), 7);
  EXPECT_EQ(game.variableValue(2), -3);
  EXPECT_EQ(game.variableValue(3), 2147483647);
  for (int32_t id : {0, -1, std::numeric_limits<int32_t>::min()}) {
    EXPECT_FALSE(game.switchState(id));
    EXPECT_EQ(game.variableValue(id), 0);
  }
  // Neither the reads in range nor those of IDs below 1 may have asked for growth, so both counts
  // stay as laid out.
  EXPECT_TRUE(memory.reallocations.empty());
  EXPECT_EQ(memory.switchCount(), 4);
  EXPECT_EQ(memory.variableCount(), 3);
}

TEST_F(EngineView, GivesTheListsInPlaceOrNothingWhenThereIsNoGameState) {
  const ValuesInPlace<uint8_t> switches = game.switchesInPlace();
  const ValuesInPlace<int32_t> variables = game.variablesInPlace();
  ASSERT_EQ(switches.count, 4);
  // Indexed by ID, not from zero, and the byte is raw: 0x80 here, where switchState(3) gives plain
  // true.
  EXPECT_EQ(switches[3], 0x80);
  ASSERT_EQ(variables.count, 3);
  EXPECT_EQ(variables[2], -3);
  memory.setVariableCount(-1);
  EXPECT_EQ(game.variablesInPlace().count, 0);
  memory.removeObject(Anchor::kGameState);
  EXPECT_EQ(game.switchesInPlace().count, 0);
}

TEST_F(EngineView, AReadPastTheEndGrowsTheListThroughTheRuntimeAndClearsOnlyTheNewTail) {
  const uint32_t switchField = memory.switchValuesAddress();
  EXPECT_FALSE(game.switchState(9));
  ASSERT_EQ(memory.reallocations.size(), 1u);
  EXPECT_EQ(memory.reallocations[0].byteCount, 9);  // one byte per switch
  EXPECT_NE(memory.switchValuesAddress(), switchField);  // the field now names the new block
  EXPECT_EQ(memory.switches(), (std::vector<uint8_t>{0, 1, 0x80, 0, 0, 0, 0, 0, 0}));

  EXPECT_EQ(game.variableValue(6), 0);
  ASSERT_EQ(memory.reallocations.size(), 2u);
  EXPECT_EQ(memory.reallocations[1].byteCount, 24);  // four bytes per variable
  EXPECT_EQ(memory.variables(), (std::vector<int32_t>{7, -3, 2147483647, 0, 0, 0}));

  EXPECT_EQ(game.variableValue(5), 0);  // inside the grown list now: no further growth
  EXPECT_EQ(memory.reallocations.size(), 2u);
}

TEST_F(EngineView, GrowthStopsAtTheBoundAndAReadBeyondItChangesNothing) {
  for (int32_t id : {kMaxGrowableId + 1, std::numeric_limits<int32_t>::max()}) {
    EXPECT_FALSE(game.switchState(id));
    EXPECT_EQ(game.variableValue(id), 0);
  }
  EXPECT_TRUE(memory.reallocations.empty());
  EXPECT_EQ(memory.variableCount(), 3);

  // The bound itself is still allowed, so this one read grows the list from 3 variables to
  // kMaxGrowableId. The old last value must survive at index 2, and the far end must be cleared
  // too.
  EXPECT_EQ(game.variableValue(kMaxGrowableId), 0);
  ASSERT_EQ(memory.reallocations.size(), 1u);
  EXPECT_EQ(memory.reallocations[0].byteCount, 4 * kMaxGrowableId);
  EXPECT_EQ(memory.variableCount(), kMaxGrowableId);
  EXPECT_EQ(memory.variables()[2], 2147483647);
  EXPECT_EQ(memory.variables().back(), 0);
}

TEST_F(EngineView, FollowsTheAnchorsAfreshWhenTheRuntimeReplacesAnObject) {
  EXPECT_EQ(game.variableValue(1), 7);
  // The new object's address goes into the same anchor variable, so a view that remembered the old
  // object would still read 7.
  memory.newGameState({1}, {42});  // a loaded game
  EXPECT_EQ(game.variableValue(1), 42);
  EXPECT_TRUE(game.switchState(1));
  memory.newItemCatalog({{1, memory.text("Potion")}});
  EXPECT_EQ(game.itemName(1), "Potion");
  memory.newItemCatalog({{1, memory.text("Ether")}});
  EXPECT_EQ(game.itemName(1), "Ether");
}

TEST_F(EngineView, WithoutAGameStateNothingIsReadAndNothingGrows) {
  struct Case {
    const char* what;
    void (*breakIt)(EngineMemory&);
  } cases[] = {
      {"no object", [](EngineMemory& m) { m.removeObject(Anchor::kGameState); }},
      {"no variable behind the anchor", [](EngineMemory& m) { m.clearAnchor(Anchor::kGameState); }},
      {"negative counts",
       [](EngineMemory& m) {
         m.setSwitchCount(-1);
         m.setVariableCount(-5);
       }},
  };
  for (const Case& c : cases) {
    EngineMemory broken(EngineMemory::Placement::kAnywhere);
    broken.newGameState({1}, {5});
    c.breakIt(broken);
    EngineGame view(broken.image());
    EXPECT_FALSE(view.switchState(1)) << c.what;
    // ID 1 would lie inside the list and ID 50 past its end, so both the plain read and the growth
    // path meet the missing state.
    EXPECT_FALSE(view.switchState(50)) << c.what;
    EXPECT_EQ(view.variableValue(1), 0) << c.what;
    EXPECT_EQ(view.variableValue(50), 0) << c.what;
    EXPECT_TRUE(broken.reallocations.empty()) << c.what;
  }
}

TEST_F(EngineView, NamesComeFromTheCatalogsAndTheMapAndEveryMissingStepIsEmpty) {
  // Hero 3 is left out to make a gap, and hero 4 stores length -3 in front of its characters. On
  // the map, event 9 has data with a null name, event 7 has no data and event 6 doesn't exist.
  memory.newHeroCatalog({{1, memory.text("Alex")}, {2, 0}, {4, memory.text("Neg", -3)}, {5, memory.text("", 0)}});
  memory.newItemCatalog({{3, memory.text("Po\xe9tion")}});
  memory.newMap({{5, memory.text("Door")}, {9, 0}}, {7});
  const struct {
    std::string_view (EngineGame::*read)(int32_t);
    int32_t id;
    std::string_view expected;
  } cases[] = {
      {&EngineGame::heroName, 1, "Alex"},         {&EngineGame::heroName, 2, ""},  // null name
      {&EngineGame::heroName, 3, ""},             // a gap in the catalog
      {&EngineGame::heroName, 4, ""},             // negative length
      {&EngineGame::heroName, 5, ""},             // empty text
      {&EngineGame::heroName, 99, ""},            // past the catalog
      {&EngineGame::itemName, 3, "Po\xe9tion"},   // bytes as the game holds them
      {&EngineGame::mapEventName, 5, "Door"},     {&EngineGame::mapEventName, 7, ""},  // no event data
      {&EngineGame::mapEventName, 9, ""},         {&EngineGame::mapEventName, 6, ""},
  };
  for (const auto& c : cases) EXPECT_EQ((game.*c.read)(c.id), c.expected) << c.id;

  // Drops the lookups made by the table above, so that the check below sees those for IDs under 1
  // alone.
  memory.lookedUp.clear();
  for (int32_t id : {0, -1, std::numeric_limits<int32_t>::min()}) {
    EXPECT_EQ(game.heroName(id), "");
    EXPECT_EQ(game.itemName(id), "");
    EXPECT_EQ(game.mapEventName(id), "");
  }
  EXPECT_TRUE(memory.lookedUp.empty()) << "an ID below 1 reached the runtime's lookup";

  // Heroes and map lose their object, items lose the variable behind the anchor. The empty log at
  // the end shows that the view stops before it calls the lookup without a catalog.
  memory.removeObject(Anchor::kHeroes);
  memory.clearAnchor(Anchor::kItems);
  memory.removeObject(Anchor::kMap);
  EXPECT_EQ(game.heroName(1), "");
  EXPECT_EQ(game.itemName(3), "");
  EXPECT_EQ(game.mapEventName(5), "");
  EXPECT_TRUE(memory.lookedUp.empty());
}

TEST(EngineRuntimeCheck, OnlyA32BitImageAtTheRuntimesBaseThatHoldsEveryAnchorQualifies) {
  const struct {
    const char* what;
    uint32_t base, size;
    uint16_t magic;
    bool engine;
  } cases[] = {
      {"the runtime", engine::kImageBase, engine::kImageEnd - engine::kImageBase, 0x10B, true},
      {"too small to hold the anchors", engine::kImageBase, 0xCDD00 - 1, 0x10B, false},
      {"another base", 0x10000000, 0x100000, 0x10B, false},
      {"a 64-bit image", engine::kImageBase, 0x100000, 0x20B, false},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> page(0x1000);
    EngineMemory::writePeHeaders(page.data(), c.base, c.size, c.magic);
    EXPECT_EQ(headersDescribeEngineRuntime(page.data()), c.engine) << c.what;
    EXPECT_FALSE(isEngineRuntime(page.data())) << c.what << ": not loaded at the runtime's base";
  }
  std::vector<unsigned char> page(0x1000);
  EngineMemory::writePeHeaders(page.data(), engine::kImageBase, 0x100000);
  // The two bytes make the offset 0x0FF0, which leaves 16 bytes of the 0x1000-byte page: fewer
  // than the signature and COFF header need.
  page[0x3C] = 0xF0;  // the PE header would lie past the first page
  page[0x3D] = 0x0F;
  EXPECT_FALSE(headersDescribeEngineRuntime(page.data()));
  // Writes good headers again, with the offset back at 0x80, so that the byte changed next, the E
  // of the signature, is the sole reason to refuse.
  EngineMemory::writePeHeaders(page.data(), engine::kImageBase, 0x100000);
  page[0x81] = 'X';
  EXPECT_FALSE(headersDescribeEngineRuntime(page.data()));
  page.assign(page.size(), 0);
  EXPECT_FALSE(headersDescribeEngineRuntime(page.data()));
}

}  // namespace
}  // namespace vesk::testing
