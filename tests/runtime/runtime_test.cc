// The shipped plugin inside the stand-in runtime, as a real loader loads it: the engine scenarios
// with real message boxes, the plugin interface's loading rules, unloading, and the view a
// program gets that is not laid out like the runtime.
#include <windows.h>

#include <string>

#include "hostsim/record_builder.h"
#include "tests/engine_scenarios.h"
#include "tests/runtime/box_reader.h"
#include "tests/runtime/driver.h"

namespace vesk::testing {

namespace {
// The plugins of the runtime's DynPlugins folder, loaded by its plugin interface and called
// through it; the boxes are the real dialogs the box reader saw.
class RuntimePlugins final : public EnginePlugin {
 public:
  RuntimePlugins() {
    EXPECT_GE(runtime::standInRuntime().loadPlugins(), 1) << runtime::standInRuntime().pluginReport();
    useCallbacks(reinterpret_cast<void*>(runtime::standInRuntime().onComment),
                 reinterpret_cast<void*>(runtime::standInRuntime().onEventCommand));
    EXPECT_BOXES(takeBoxes(), std::vector<Box>{}) << "boxes while loading";
  }
  ~RuntimePlugins() override {
    EXPECT_BOXES(takeBoxes(), std::vector<Box>{}) << "boxes no scenario looked at";
    runtime::standInRuntime().unloadPlugins();
  }

  std::vector<Box> takeBoxes() override {
    std::vector<Box> boxes;
    for (const runtime::ReadBox& read : runtime::takeReadBoxes()) {
      EXPECT_EQ(read.problem, "") << "box \"" << read.box.caption << "\"";
      boxes.push_back(read.box);
    }
    return boxes;
  }
};

std::string moduleFile(HMODULE module) {
  char path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  return std::string(path, length);
}
}  // namespace

std::unique_ptr<EnginePlugin> loadEnginePlugin(EngineMemory&) { return std::make_unique<RuntimePlugins>(); }

TEST_F(EngineScenario, ThePluginsAreLoadedAsTheInterfaceLoadsThem) {
  EXPECT_STREQ(runtime::standInRuntime().pluginReport(),
               "FuturePlugin.dll: refused, link version 4\n"
               "OtherPlugin.dll: loaded, link version 3\n"
               "VeskDebug.dll: loaded, link version 2\n");
  EXPECT_EQ(GetModuleHandleA("FuturePlugin.dll"), nullptr);
  const std::string file = moduleFile(GetModuleHandleA("VeskDebug.dll"));
  EXPECT_NE(file.find("\\DynPlugins\\VeskDebug.dll"), std::string::npos) << file;
  // The other plugin passes every comment on, and the interface hands it to ours.
  EXPECT_FALSE(comment("assert_switch", {numberArgument(3), textArgument("OFF"), textArgument("after the other")}));
  EXPECT_TRUE(comment("Assert_switch", {numberArgument(3), textArgument("OFF"), textArgument("not ours")}));
  EXPECT_BOXES(boxes(), (std::vector<Box>{{"Switch Assertion Failure", "after the other", kError}}));
}

TEST_F(EngineScenario, UnloadingAndLoadingAgainStartsAfresh) {
  EXPECT_FALSE(comment("add_variable_watch", {numberArgument(12)}));
  EXPECT_FALSE(comment("activate_script_debugging"));
  plugin.reset();
  EXPECT_EQ(GetModuleHandleA("VeskDebug.dll"), nullptr) << "FreeLibrary left the DLL in the process";
  plugin = loadEnginePlugin(memory);
  memory.setVariable(12, 99);
  EXPECT_TRUE(command(11410, {}));
  EXPECT_TRUE(command(10220, {0, 12, 0, 0, 0, 1}));
  EXPECT_BOXES(boxes(), std::vector<Box>{});  // nothing watched, nothing traced
  EXPECT_FALSE(comment("add_variable_watch", {numberArgument(12)}));
  memory.setVariable(12, 100);
  EXPECT_TRUE(command(11410, {}));
  EXPECT_BOXES(
      boxes(),
      (std::vector<Box>{{"Variable Watchlist Update",
                         "EventID: 5\nEventPage: 2\nEventLine: 13\n\nVariable[12] changed from 99 to 100\n", kInfo}}));
}

// Run by the program that is not laid out like the runtime: its image does not reach the
// anchors, so a plugin that read them would fault here.
TEST(GameLessView, AProgramNotLaidOutLikeTheRuntimeReadsNoGame) {
  ASSERT_FALSE(runtime::laidOutLikeTheRuntime());
  RuntimePlugins plugin;
  const auto comment = [&](const char* name, const std::vector<CommentArgument>& arguments) {
    return plugin.comment(makeCommentRecord(name, arguments));
  };
  const auto command = [&](int32_t code, std::vector<int32_t> parameters) {
    return plugin.command(EventCommand(code, std::move(parameters)).record(), 5, 2, 13);
  };
  EXPECT_FALSE(comment("assert_variable", {numberArgument(12), numberArgument(0), textArgument("reads 0")}));
  EXPECT_FALSE(comment("assert_switch", {numberArgument(3), textArgument("ON"), textArgument("reads OFF")}));
  EXPECT_FALSE(comment("add_variable_watch", {numberArgument(30)}));
  EXPECT_FALSE(comment("activate_script_debugging", {}));
  EXPECT_TRUE(command(11410, {}));
  EXPECT_TRUE(command(10220, {0, 12, 0, 0, 4, 3, 0}));
  EXPECT_BOXES(
      plugin.takeBoxes(),
      (std::vector<Box>{{"Switch Assertion Failure", "reads OFF", kError},
                        {"Vesk EventScript Debugger",
                         "EventID: 5\nEventName: \nEventPage: 2\nEventLine: 14\n\nCommand: Variable Operations\n"
                         "Operation: Variable[12] = Item (): Item Held\n\nVariable[12] before = 0",
                         kInfo}}));
}

// Run on its own, with only the thread box plugin in DynPlugins: a box the game does not wait on
// is reported. (The plugin is not unloaded: its thread may still be returning from the box.)
TEST(BoxFromAnotherThread, IsReportedAsOneTheGameDidNotWaitOn) {
  ASSERT_EQ(runtime::standInRuntime().loadPlugins(), 1) << runtime::standInRuntime().pluginReport();
  const CommentRecord record = makeCommentRecord("thread_box", {});
  EXPECT_FALSE(runtime::standInRuntime().onComment("", &record, nullptr, nullptr, 5, 2, 0, nullptr));
  std::vector<runtime::ReadBox> read;
  for (int waited = 0; read.empty() && waited < 300; ++waited) {
    Sleep(100);
    read = runtime::takeReadBoxes();
  }
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].box, (Box{"Thread Box", "shown from another thread", kInfo}));
  // Whether the callback had returned before the reader first saw the box depends on timing.
  EXPECT_TRUE(read[0].problem == "shown by another thread; shown while no callback ran" ||
              read[0].problem == "shown by another thread; the game went on while the box was open")
      << read[0].problem;
}

}  // namespace vesk::testing
