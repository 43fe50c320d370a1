// Fuzzes vesk-sim's script reader, the host's comment parser and the runner: any text either
// runs whole or is refused with line numbers inside the text, before anything runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host_game.h"
#include "hostsim/stand_in_game.h"
#include "shell/debugger_state.h"
#include "shell/exports.h"
#include "shell/report.h"
#include "runner/output.h"
#include "runner/runner.h"
#include "script/script.h"

namespace {
// Aborting, unlike assert, still stops the process when NDEBUG is defined, so the fuzzer records
// the input as a crash.
void check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}
}  // namespace

// Plays the text twice: first without a plugin to collect errors and warnings, then, if there were
// no errors, against the real plugin entry points, and compares the two results.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;  // a bound on the work one input can ask for
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Counting starts at 1, so empty text has one line and "a\nb\n" has three, the last one empty.
  int lines = 1;
  for (char c : text) lines += c == '\n';

  static const vesk::sim::Codepage codepage(1252);
  // The dry run gets a game of its own, so nothing it changes there can reach the game of the real
  // run.
  vesk::StandInGame dryGame;
  std::vector<vesk::sim::Warning> warnings;
  const auto dry = vesk::sim::Runner(nullptr, dryGame, nullptr, codepage, 0, {}).run(text, &warnings);
  for (const auto& w : warnings) check(w.line >= 1 && w.line <= lines && !w.message.empty(), "warning outside the text");
  if (!dry.errors.empty()) {
    check(dry.errors.size() <= vesk::sim::kMaxErrors, "more errors than reported");
    for (const auto& error : dry.errors) {
      check(error.lineNumber >= 1 && error.lineNumber <= lines, "error line outside the text");
      check(!error.message.empty(), "error without a message");
    }
    return 0;  // refused: nothing runs
  }

  // Opened once for the whole process, since opening it for each input without closing it would
  // use up the file handles.
  static std::FILE* sink = std::fopen("/dev/null", "w");
  vesk::StandInGame game;
  // This state outlives a call, so it is reset to keep one input's result from depending on the
  // inputs before it.
  vesk::debuggerState() = vesk::DebuggerState{};
  vesk::setHostGame(&game);
  auto output = vesk::sim::readableOutput(sink, false, "fuzz");
  const vesk::sim::Plugin plugin{onComment, onEventCommand};
  vesk::sim::Runner runner(&plugin, game, output.get(), codepage, 0, {});
  // The callback captures nothing and gets the runner back through its first argument, so the
  // runner must exist before this call and outlive the presenter.
  vesk::setPresenter(
      [](void* r, const char* caption, const char* boxText, uint32_t style) {
        static_cast<vesk::sim::Runner*>(r)->showBox(caption, boxText, style);
      },
      &runner);
  const vesk::sim::RunResult result = runner.run(text);
  check(result.errors.empty(), "a checked script stopped part way");
  check(result.internalError.empty(), "vesk-sim's view of an assertion and the plugin's box disagree");
  check(result.eventLines == dry.eventLines, "the run and the check played different lines");
  check(result.failedAssertions <= result.boxes, "more failed assertions than boxes");
  // The game and the runner are locals, so the globals must let go of them before the return or
  // they would dangle.
  vesk::setPresenter(nullptr, nullptr);
  vesk::setHostGame(nullptr);
  return 0;
}
