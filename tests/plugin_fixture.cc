// The engine-playing fixture shared by the plugin's tests.
#include "tests/plugin_fixture.h"

#include <sstream>

#include "shell/debugger_state.h"
#include "shell/exports.h"
#include "shell/report.h"

namespace vesk::testing {

namespace {
// Feeds hand-built records straight to the plugin's exported callbacks and collects what the
// presenter receives as Box values. The constructor points the shared debugger state, host game
// and presenter at this fixture's members and the destructor undoes it, so two fixtures must not
// be alive at once.
void recordBox(void* context, const char* caption, const char* text, uint32_t style) {
  static_cast<std::vector<Box>*>(context)->push_back(Box{caption, text, style});
}
}  // namespace

PluginTest::PluginTest() {
  debuggerState() = DebuggerState{};
  setHostGame(&game);
  setPresenter(recordBox, &boxes);
}

PluginTest::~PluginTest() {
  // The presenter and host hold pointers to members, so both are cleared before those members are
  // destroyed.
  setPresenter(nullptr, nullptr);
  setHostGame(nullptr);
  debuggerState() = DebuggerState{};
}

bool PluginTest::comment(const std::string& name, const std::vector<CommentArgument>& arguments) {
  CommentRecord record = makeCommentRecord(name, arguments);
  return onComment(name.c_str(), &record, nullptr, nullptr, 1, 1, 0, nullptr);
}

bool PluginTest::command(int32_t code, std::vector<int32_t> parameters, int32_t eventId, int32_t pageId,
                         int32_t lineId) {
  EventCommand line(code, std::move(parameters));
  int32_t nextLine = 0;  // the engine's to fill; the plugin never reads it
  return onEventCommand(&line.record(), nullptr, eventId, pageId, lineId, &nextLine);
}

std::vector<Box> PluginTest::takeBoxes() {
  std::vector<Box> taken;
  taken.swap(boxes);
  return taken;
}

// Default stream formatting keeps six significant digits: 1234567 is written as "1.23457e+06"
// while the value stays exact.
CommentArgument number(double value) {
  std::ostringstream written;
  written << value;
  return CommentArgument{written.str(), value};
}

CommentArgument text(std::string value) { return CommentArgument{std::move(value), 0.0}; }

}  // namespace vesk::testing
