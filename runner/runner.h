// Plays a script as the engine would: game state into the stand-in game, every event line to
// onEventCommand (a comment's first line too), each comment then parsed into the host's one
// record and handed to onComment, and each command executed by the simulated engine. A script
// can also run the game's own event scripts (call), which the engine's interpreter plays.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <string>
#include <utility>
#include <vector>

#include "hostsim/comment_parser.h"
#include "hostsim/engine_commands.h"
#include "hostsim/game_session.h"
#include "hostsim/frame_scheduler.h"
#include "hostsim/interpreter.h"
#include "hostsim/stand_in_game.h"
#include "readable/game_names.h"
#include "codepage/codepage.h"
#include "readable/game_place.h"
#include "checks/lint.h"
#include "runner/output.h"
#include "runner/plugin.h"
#include "runner/prediction.h"
#include "script/script.h"

namespace vesk::sim {

struct Warning {
  int line;  // the script's line
  std::string message;
  std::optional<GamePlace> place;  // a line of the game's scripts, reached from that script line
};

struct FailedAssertion {
  int line;
  std::string message;  // UTF-8
  std::optional<GamePlace> place;
};

struct RunResult {
  std::vector<ScriptError> errors;  // a script with errors is not meant to be run with a plugin
  int boxes = 0;
  int failedAssertions = 0;
  std::vector<FailedAssertion> failed;
  int eventLines = 0;         // event lines played: commands and comments
  std::string internalError;  // set when vesk-sim's view of an assertion and the plugin's box disagree
  std::string stopped;        // why a run of the game's scripts stopped: the game would end there
  int findings = 0;
  bool plays = false;         // the script plays frames           // what plays found: freezes, stalls, spins, endless waits
  std::vector<Warning> playWarnings;  // outcomes a play assumed, once each, as they came
  std::vector<std::string> foundMessages;  // each finding in one line, UTF-8
};

// The author's game for a run, from the command line; `baseDir` resolves the relative paths a
// script names (its own folder).
struct GameOptions {
  std::string game, save, baseDir;
  Outcomes outcomes;
  InterpreterLimits limits;
  bool lines = false;  // report every executed line of the game's scripts
  bool state = false;  // end with the game's state (a run of the game's events)
  SchedulerOptions scheduler;
  // Starts the player asks for from the command line, each at its frame.
  std::vector<PlayRequest> requests;
};

class Runner final : public InterpreterHost {
 public:
  // With a null `plugin` the run calls no plugin: a dry run of the game alone, which the check
  // pass uses for its warnings (the plugin never changes a value, so the game runs the same).
  // `output` may be null in a dry run; `afterBox` (the --pause wait) may be empty.
  Runner(const Plugin* plugin, StandInGame& game, Output* output, const Codepage& codepage, uint64_t seed,
         std::function<void()> afterBox, GameOptions gameOptions = {})
      : plugin_(plugin), game_(game), output_(output), codepage_(codepage), seed_(seed),
        afterBox_(std::move(afterBox)), gameOptions_(std::move(gameOptions)),
        showEveryLine_(output != nullptr && (gameOptions_.lines || output->wantsEveryLine())),
        noteChanges_(output != nullptr && output->wantsChanges()) {}

  // Plays every directive the script's lines hold, in order, and returns the lines it refused
  // among the rest. Warnings go to `warnings` when given. A run of the game's scripts that the
  // game would end (or a limit stops) ends the whole run: RunResult::stopped says why.
  RunResult run(const std::string& script, std::vector<Warning>* warnings = nullptr);

  // What the plugin's box presenter calls: records the box against the current line.
  void showBox(const char* caption, const char* text, uint32_t style);

  // Switches ON and variables not 0, by rising ID.
  std::pair<std::vector<int32_t>, std::vector<std::pair<int32_t, int32_t>>> endState() const;

  // The interpreter's host: the plugin's callbacks at each line of the game's scripts.
  void beforeLine(const LinePosition& at, const gamefiles::CommandList& list, size_t line) override;
  void afterOperation(const LinePosition& at, const gamefiles::CommandList& list, size_t line) override;
  void comment(const LinePosition& at, std::string_view text, int32_t lines) override;
  void assumed(const LinePosition& at, const std::string& what) override;
  void showLines(bool shown) override { linesShown_ = shown; }
  void linesHeldBack(const LinePosition& at, int64_t count) override;

 private:
  void playComment(const std::string& text, int32_t lines, const LinePosition& at);
  // Before a switch or variable operation: the IDs it writes and their values, to tell what changed.
  void noteTargets(const gamefiles::CommandList& list, size_t line);
  void eventCommand(const ScriptLineRecord& line, const LinePosition& at);
  void predict(int32_t code, const int32_t* parameters, size_t count);
  void noteStored();
  void warn(std::vector<std::string> messages);
  // The game directives; each throws Failure with the reason a game file cannot be used.
  void useGame(const std::string& path);
  void enterMap(int32_t id);
  void loadSave(const std::string& path);
  void setName(const SetName& name);
  void callGame(const CallGame& call);
  void play(int32_t frames);
  std::string resolved(const std::string& path) const;
  const GamePlace& placeOf(const LinePosition& at);

  const Plugin* plugin_;
  StandInGame& game_;
  Output* output_;
  const Codepage& codepage_;
  uint64_t seed_;
  std::function<void()> afterBox_;
  GameOptions gameOptions_;
  // What the output asks of every line, settled once: beforeLine runs before each of them.
  const bool showEveryLine_;
  const bool noteChanges_;
  std::vector<Warning>* warnings_ = nullptr;
  std::unique_ptr<EngineCommands> engine_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<readable::FileNames> names_;  // the game's names for readable lines
  std::string lineText_;
  std::vector<SetName> overrides_;  // the script's own names stand over the game's
  HostCommentRecord record_{};      // the host's one record, zero at start
  SlotHistory history_;
  int32_t eventId_ = 0, pageId_ = 0, lineId_ = 0;  // where the script's own lines run
  Where where_;                                    // what brought the current box
  std::map<std::tuple<int32_t, int32_t, int32_t>, GamePlace> places_;  // by map (0: common), event, page
  bool traceShown_ = false;
  bool linesShown_ = true;
  std::vector<std::pair<int32_t, int32_t>> targets_;  // (ID, value before) of the operation under way
  bool targetsAreSwitches_ = false;  // false while a play holds back a spinning list's lines  // the current line brought a trace box
  std::optional<TracePrediction> prediction_;
  const AssertionRecord* pendingAssertion_ = nullptr;  // vesk-sim's view of the comment the plugin is given
  int errorBoxes_ = 0;
  RunResult result_;
  std::unique_ptr<FrameScheduler> scheduler_;  // the game played frame by frame, from its first play on
  std::vector<PlayRequest> requests_;          // starts asked for before the next play
  std::unordered_set<std::string> playAssumed_;
};

}  // namespace vesk::sim
