// Plays a script as the engine would: game state into the stand-in game, every event line to
// onEventCommand (a comment's first line too), each comment then parsed into the host's one
// record and handed to onComment, and each command executed by the simulated engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/comment_parser.h"
#include "hostsim/game_session.h"
#include "hostsim/stand_in_game.h"
#include "tools/vesk-sim/codepage.h"
#include "tools/vesk-sim/lint.h"
#include "tools/vesk-sim/output.h"
#include "tools/vesk-sim/plugin.h"
#include "tools/vesk-sim/script.h"

namespace vesk::sim {

struct Warning {
  int line;
  std::string message;
};

struct FailedAssertion {
  int line;
  std::string message;  // UTF-8
};

struct RunResult {
  std::vector<ScriptError> errors;  // a script with errors is not meant to be run with a plugin
  int boxes = 0;
  int failedAssertions = 0;
  std::vector<FailedAssertion> failed;
  int eventLines = 0;         // event lines played: commands and comments
  std::string internalError;  // set when vesk-sim's view of an assertion and the plugin's box disagree
};

// The author's game for a run, from the command line; `baseDir` resolves the relative paths a
// script names (its own folder).
struct GameOptions {
  std::string game, save, baseDir;
};

class Runner {
 public:
  // With a null `plugin` the run calls no plugin: a dry run of the game alone, which the check
  // pass uses for its warnings (the plugin never changes a value, so the game runs the same).
  // `output` may be null in a dry run; `afterBox` (the --pause wait) may be empty.
  Runner(const Plugin* plugin, StandInGame& game, Output* output, const Codepage& codepage, uint64_t seed,
         std::function<void()> afterBox, GameOptions gameOptions = {})
      : plugin_(plugin), game_(game), output_(output), codepage_(codepage), seed_(seed),
        afterBox_(std::move(afterBox)), gameOptions_(std::move(gameOptions)) {}

  // Plays every directive the script's lines hold, in order, and returns the lines it refused
  // among the rest. Warnings go to `warnings` when given.
  RunResult run(const std::string& script, std::vector<Warning>* warnings = nullptr);

  // What the plugin's box presenter calls: records the box against the current script line.
  void showBox(const char* caption, const char* text, uint32_t style);

 private:
  void playComment(const Directive& directive, const Comment& comment, std::vector<Warning>* warnings);
  void eventCommand(const ScriptLineRecord& line);
  // The game directives; each throws Failure with the reason a game file cannot be used.
  void useGame(const std::string& path);
  void enterMap(int32_t id);
  void loadSave(const std::string& path);
  void setName(const SetName& name);
  std::string resolved(const std::string& path) const;

  const Plugin* plugin_;
  StandInGame& game_;
  Output* output_;
  const Codepage& codepage_;
  uint64_t seed_;
  std::function<void()> afterBox_;
  GameOptions gameOptions_;
  std::unique_ptr<GameSession> session_;
  std::vector<SetName> overrides_;  // the script's own names stand over the game's
  HostCommentRecord record_{};  // the host's one record, zero at start
  SlotHistory history_;
  int32_t eventId_ = 0, pageId_ = 0, lineId_ = 0;
  int currentLine_ = 0;
  int errorBoxes_ = 0;
  RunResult result_;
};

}  // namespace vesk::sim
