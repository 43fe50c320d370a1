// The 32-bit Linux plugin library, loaded with dlopen and switched to the engine view, reading a
// game laid out at the runtime's own addresses.
#include <dlfcn.h>

#include <stdexcept>

#include "shell/exports.h"
#include "tests/engine_scenarios.h"

namespace vesk::testing {

namespace {
std::vector<Box> gShown;

void recordBox(const char* caption, const char* text, uint32_t style) { gShown.push_back(Box{caption, text, style}); }

class SharedLibraryPlugin final : public EnginePlugin {
 public:
  SharedLibraryPlugin() {
    // Loaded once for the process, as the engine would: the state carries over, so each
    // scenario starts by emptying it through the plugin's own comments.
    static void* library = dlopen(VESK_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error(dlerror());
    useCallbacks(dlsym(library, "onComment"), dlsym(library, "onEventCommand"));
    auto useEngineView = reinterpret_cast<void (*)(void (*)(const char*, const char*, uint32_t))>(
        dlsym(library, "veskUseEngineView"));
    if (!useEngineView) throw std::runtime_error("veskUseEngineView is not exported");
    useEngineView(recordBox);
    for (const char* reset : {"clear_switch_watch", "clear_variable_watch", "deactivate_script_debugging"}) {
      comment(makeCommentRecord(reset));
    }
    gShown.clear();
  }

  std::vector<Box> takeBoxes() override {
    std::vector<Box> taken;
    taken.swap(gShown);
    return taken;
  }
};
}  // namespace

std::unique_ptr<EnginePlugin> loadEnginePlugin(EngineMemory&) { return std::make_unique<SharedLibraryPlugin>(); }

TEST(EngineLibrary, ExportsTheEngineViewSwitchBesideTheThreeCallbacks) {
  void* library = dlopen(VESK_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto* version = static_cast<const int32_t*>(dlsym(library, "linkVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(*version, 2);
  EXPECT_EQ(sizeof(void*), 4u) << "this test is for the 32-bit build";
  dlclose(library);
}

}  // namespace vesk::testing
