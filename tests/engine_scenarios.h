// Scenarios that drive a built plugin through its exports while it reads a game laid out at the
// runtime's own addresses. Each 32-bit test program that loads a plugin its own way (the Linux
// library, the Windows DLL under a test loader) links these and says how it loads one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostsim/record_builder.h"
#include "shell/exports.h"
#include "shell/records.h"
#include "tests/box.h"
#include "tests/engine_memory.h"

namespace vesk::testing {

// A plugin as a test program loaded it, reading the engine view: its two callbacks, called as
// the engine calls them, and the boxes it showed.
class EnginePlugin {
 public:
  virtual ~EnginePlugin() = default;
  bool comment(const CommentRecord& record) { return onComment_("", &record, nullptr, nullptr, 1, 1, 0, nullptr); }
  bool command(const ScriptLineRecord& line, int32_t eventId, int32_t pageId, int32_t lineId) {
    int32_t nextLine = 0;  // the engine's to fill; the plugin never reads it
    return onEventCommand_(&line, nullptr, eventId, pageId, lineId, &nextLine);
  }
  // The boxes shown since the last call, in order.
  virtual std::vector<Box> takeBoxes() = 0;

 protected:
  // The two exports, found by name; throws when either is missing.
  void useCallbacks(void* onComment, void* onEventCommand);

 private:
  OnCommentFunction onComment_ = nullptr;
  OnEventCommandFunction onEventCommand_ = nullptr;
};

// Defined by each test program: the plugin, reading the game at the runtime's addresses. Called
// once the game is laid out there (with the runtime's headers at its base), at the start of
// every scenario; the plugin's own state is empty (debugging off, nothing watched) afterwards.
std::unique_ptr<EnginePlugin> loadEnginePlugin(EngineMemory& memory);

// The game every scenario starts from: switches 1-10 (3 ON), variables 1-20 (8 holds 6, 12
// holds 7), hero 1 "Alex", item 3 "Potion", map event 5 "Door".
class EngineScenario : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { plugin.reset(); }

  bool comment(const std::string& name, const std::vector<CommentArgument>& arguments = {});
  bool command(int32_t code, std::vector<int32_t> parameters, int32_t eventId = 5, int32_t pageId = 2,
               int32_t lineId = 13);
  std::vector<Box> boxes() { return plugin->takeBoxes(); }

  EngineMemory memory{EngineMemory::Placement::kAtItsAddresses};
  std::unique_ptr<EnginePlugin> plugin;
};

// Boxes compared byte for byte: on a difference, the message names the first box, field and byte
// that differ, then lists both sequences. Use as EXPECT_BOXES(actual, expected).
::testing::AssertionResult sameBoxes(const char* actualExpression, const char* expectedExpression,
                                     const std::vector<Box>& actual, const std::vector<Box>& expected);
#define EXPECT_BOXES(actual, expected) EXPECT_PRED_FORMAT2(::vesk::testing::sameBoxes, actual, expected)

CommentArgument numberArgument(double value);
CommentArgument textArgument(std::string text);

}  // namespace vesk::testing
