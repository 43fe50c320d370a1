// The shipped VeskDebug.dll, its own bytes, loaded by a test loader into a 32-bit process that
// lays the engine's memory out at the runtime's addresses. Usage: dll_run_tests PATH/VeskDebug.dll
#include <algorithm>
#include <cstring>
#include <string>

#include "host/engine_layout.h"
#include "host/host_table.h"
#include "hostsim/host_table_filling.h"
#include "hostsim/stand_in_game.h"
#include "shell/exports.h"
#include "tests/engine_scenarios.h"
#include "tests/pe_loader/pe_loader.h"
#include "tests/pe_loader/windows_stand_ins.h"

namespace vesk::testing {

namespace {
std::string gDllPath;

const std::vector<uint8_t>& dllBytes() {
  static const std::vector<uint8_t> bytes = readFileBytes(gDllPath);
  return bytes;
}

// The DLL as the engine would hold it: loaded, its exports looked up by name, every
// MessageBoxA call recorded.
class DllPlugin final : public EnginePlugin {
 public:
  DllPlugin() : dll_(dllBytes()) {
    useCallbacks(dll_.exported("onComment"), dll_.exported("onEventCommand"));
    windows::messageBoxCalls().clear();
  }

  std::vector<Box> takeBoxes() override {
    std::vector<Box> boxes;
    for (const auto& call : windows::messageBoxCalls()) {
      EXPECT_EQ(call.owner, 0u) << "a box with an owner window: " << call.text;
      boxes.push_back(Box{call.caption, call.text, call.style});
    }
    windows::messageBoxCalls().clear();
    return boxes;
  }
  const LoadedDll& dll() const { return dll_; }

 private:
  LoadedDll dll_;
};

unsigned char* runtimeBase() { return EngineMemory::pointer(engine::kImageBase); }
}  // namespace

std::unique_ptr<EnginePlugin> loadEnginePlugin(EngineMemory&) {
  windows::setMainModule(runtimeBase());
  windows::setMainModuleExport(nullptr, nullptr);
  return std::make_unique<DllPlugin>();
}

TEST_F(EngineScenario, TheFileIsTheOneTheBuildShips) {
  ASSERT_FALSE(gDllPath.empty()) << "pass the DLL's path as the argument";
  EXPECT_NE(gDllPath.find("VeskDebug.dll"), std::string::npos);
  const auto* version = static_cast<const unsigned char*>(static_cast<DllPlugin&>(*plugin).dll().exported("linkVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(std::vector<unsigned char>(version, version + 4), (std::vector<unsigned char>{2, 0, 0, 0}));
  EXPECT_TRUE(comment("Assert_switch", {numberArgument(3), textArgument("ON"), textArgument("not ours")}));
  EXPECT_FALSE(comment("clear_switch_watch"));
  EXPECT_EQ(boxes(), std::vector<Box>{});
}

// The main module decides the view when the DLL is loaded: a process exporting the host table
// is read through it, the runtime's image through the engine view, anything else as no game.
TEST_F(EngineScenario, TheMainModuleChoosesTheView) {
  plugin.reset();  // unloaded; each case loads it again into its own process view
  StandInGame tableGame;
  tableGame.variables.write(12, 55);
  HostTableContext context{&tableGame, nullptr, nullptr};
  VeskHostTable table{};
  fillHostTable(table, context);
  std::vector<unsigned char> elsewhere(0x1000);
  EngineMemory::writePeHeaders(elsewhere.data(), 0x10000000, 0x100000);

  const struct {
    const char* what;
    const void* mainModule;
    bool exportsTable;
    uint32_t runtimeSize;  // the size of image the runtime's headers state
    int32_t seen;          // variable 12 as the plugin reads it (the engine's memory holds 7)
  } cases[] = {
      {"the runtime", runtimeBase(), false, engine::kImageEnd - engine::kImageBase, 7},
      {"the runtime, exporting a host table", runtimeBase(), true, engine::kImageEnd - engine::kImageBase, 55},
      {"an image at the runtime's base too small to hold the anchors", runtimeBase(), false, 0x1000, 0},
      {"another program", elsewhere.data(), false, engine::kImageEnd - engine::kImageBase, 0},
      {"no main module", nullptr, false, engine::kImageEnd - engine::kImageBase, 0},
  };
  for (const auto& c : cases) {
    EngineMemory::writePeHeaders(runtimeBase(), engine::kImageBase, c.runtimeSize);
    windows::setMainModule(c.mainModule);
    windows::setMainModuleExport(c.exportsTable ? kHostTableSymbol : nullptr, &table);
    plugin = std::make_unique<DllPlugin>();
    for (int32_t value : {0, 7, 55}) {
      EXPECT_FALSE(comment("assert_variable", {numberArgument(12), numberArgument(value), textArgument("no")}));
    }
    EXPECT_EQ(boxes().size(), 2u) << c.what;
    EXPECT_FALSE(comment("assert_variable", {numberArgument(12), numberArgument(c.seen), textArgument("wrong view")}));
    EXPECT_EQ(boxes(), std::vector<Box>{}) << c.what;
    plugin.reset();
  }
}

TEST_F(EngineScenario, UnloadingFreesTheWatchlists) {
  plugin.reset();
  const long before = windows::liveBytes();
  plugin = loadEnginePlugin(memory);
  plugin.reset();
  const long leftByLoading = windows::liveBytes() - before;  // what the C runtime keeps, if anything
  plugin = loadEnginePlugin(memory);
  for (int32_t id = 1; id <= 500; ++id) {
    EXPECT_FALSE(comment("add_switch_watch", {numberArgument(id)}));
    EXPECT_FALSE(comment("add_variable_watch", {numberArgument(id)}));
  }
  EXPECT_GT(windows::liveBytes() - before, leftByLoading + 500 * 8);
  plugin.reset();
  EXPECT_EQ(windows::liveBytes() - before, 2 * leftByLoading);
}

TEST(TestLoader, RefusesAnImportItCannotProvideByName) {
  std::vector<uint8_t> file = dllBytes();
  ASSERT_FALSE(file.empty());
  const std::string from = "MessageBoxA", to = "MessageBoxQ";
  auto at = std::search(file.begin(), file.end(), from.begin(), from.end());
  ASSERT_NE(at, file.end());
  std::copy(to.begin(), to.end(), at);
  try {
    LoadedDll dll(file);
    ADD_FAILURE() << "loaded a DLL whose import has no stand-in";
  } catch (const LoadError& error) {
    EXPECT_EQ(error.message, "imports USER32.dll!MessageBoxQ, which the test loader does not provide");
  }
}

// From the n-th allocation on every malloc fails, for n = 1, 2, ... until the scenario runs
// without a failure: each callback returns normally, and the boxes shown are the first boxes of
// the sound run, each whole.
TEST_F(EngineScenario, RunningOutOfMemoryDropsReportsAndNothingElse) {
  auto play = [this]() {
    EXPECT_FALSE(comment("add_switch_watch", {numberArgument(3)}));
    EXPECT_FALSE(comment("add_variable_watch", {numberArgument(12)}));
    EXPECT_FALSE(comment("assert_variable", {numberArgument(12), numberArgument(5), textArgument("variable 12 should be 5")}));
    memory.setSwitch(3, 0);
    memory.setVariable(12, 9);
    EXPECT_FALSE(comment("activate_script_debugging"));
    EXPECT_TRUE(command(10220, {0, 12, 0, 1, 1, 8}));
    EXPECT_TRUE(command(10210, {1, 2, 4, 2}));
    return boxes();
  };
  const std::vector<Box> sound = play();
  ASSERT_EQ(sound.size(), 5u);
  plugin.reset();

  for (long n = 1;; ++n) {
    memory.newGameState(std::vector<uint8_t>{0, 0, 1}, std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 7});
    plugin = std::make_unique<DllPlugin>();
    windows::failAllocationsFrom(n);
    const std::vector<Box> shown = play();
    const bool failed = windows::allocationsFailed();
    windows::failAllocationsFrom(0);
    plugin.reset();
    ASSERT_LE(shown.size(), sound.size()) << n;
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), sound.begin())) << "at n = " << n;
    if (!failed) {
      EXPECT_EQ(shown, sound);
      break;
    }
    ASSERT_LT(n, 10000) << "the scenario never ran clean";
  }
}

}  // namespace vesk::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) vesk::testing::gDllPath = argv[1];
  return RUN_ALL_TESTS();
}
