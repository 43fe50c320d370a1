// The simulated engine's main loop.
#include "tools/vesk-sim/runner.h"

#include <type_traits>

#include "hostsim/record_builder.h"
#include "tools/vesk-sim/assertion.h"
#include "tools/vesk-sim/engine.h"
#include "tools/vesk-sim/lint.h"
#include "tools/vesk-sim/script_text.h"

namespace vesk::sim {

namespace {
// Plays a script directive by directive against one simulated game state, with or without a plugin
// attached. Setup loads the game and then the save, after which each directive changes the state,
// moves the event position or is played as an event line. Comments are also judged independently,
// and that verdict is compared with whether the plugin showed an error box. The position, box
// counters and result are members shared by all these steps, so their order matters.
constexpr int32_t kCommentCode = 12410;  // a comment's first line; its other lines are 22410

void add(std::vector<Warning>* warnings, int line, const std::vector<std::string>& messages) {
  if (warnings == nullptr) return;
  for (const std::string& message : messages) warnings->push_back(Warning{line, message});
}
}  // namespace

void Runner::showBox(const char* caption, const char* text, uint32_t style) {
  ++result_.boxes;
  // playComment compares this count before and after its plugin call, so it must rise even when
  // there is no output.
  if (style == kErrorStyle) ++errorBoxes_;
  if (output_) output_->box(currentLine_, codepage_.toUtf8(caption), codepage_.toUtf8(text), style);
  if (afterBox_) afterBox_();
}

void Runner::eventCommand(const ScriptLineRecord& line) {
  ++result_.eventLines;
  if (plugin_ == nullptr) return;
  // The plugin gets a place to write the next line, but the value is not read back. run() advances
  // lineId_ itself.
  int32_t next = lineId_ + 1;
  plugin_->onEventCommand(&line, nullptr, eventId_, pageId_, lineId_, &next);
}

void Runner::playComment(const Directive& directive, const Comment& comment, std::vector<Warning>* warnings) {
  const EventCommand firstLine(kCommentCode, {});
  eventCommand(firstLine.record());
  const ParsedComment parsed = parseComment(comment.text, record_, game_);
  add(warnings, directive.lineNumber, commentWarnings(parsed, record_, codepage_, &history_));
  // Noted only after commentWarnings has run, so that check sees the earlier comments and not this
  // one as its own predecessor.
  history_.note(record_);
  if (plugin_ == nullptr) return;

  // vesk-sim's own view first: the plugin's reads change no value, only list lengths.
  const auto assertion = assertionRecord(record_, game_);
  // Taken just before the plugin call, so that only error boxes shown during this comment count
  // towards its verdict.
  const int errorBoxesBefore = errorBoxes_;
  int32_t next = lineId_ + comment.lines;
  const bool result = plugin_->onComment(comment.text.c_str(), asPluginRecord(record_), nullptr, nullptr, eventId_,
                                         pageId_, lineId_, &next);
  if (output_) output_->comment(directive.lineNumber, codepage_.toUtf8(parsed.name), result);
  if (!assertion) return;
  const bool boxShown = errorBoxes_ > errorBoxesBefore;
  if (output_) output_->assertion(directive.lineNumber, *assertion, codepage_.toUtf8(assertion->message));
  if (!assertion->held) {
    ++result_.failedAssertions;
    result_.failed.push_back(FailedAssertion{directive.lineNumber, codepage_.toUtf8(assertion->message)});
  }
  // Equality is the mismatch: held with an error box, or failed without one. Only the first
  // disagreement is kept.
  if (boxShown == assertion->held && result_.internalError.empty()) {
    result_.internalError = "line " + std::to_string(directive.lineNumber) + ": vesk-sim finds the assertion " +
                            (assertion->held ? "held" : "failed") + ", but the plugin " +
                            (boxShown ? "showed" : "showed no") + " error box";
  }
}

std::string Runner::resolved(const std::string& path) const {
  // Only relative paths are joined: "data" under base "/games" becomes "/games/data". Empty and
  // absolute paths, or an empty base, leave the path unchanged.
  if (path.empty() || path[0] == '/' || gameOptions_.baseDir.empty()) return path;
  return gameOptions_.baseDir + "/" + path;
}

void Runner::setName(const SetName& what) {
  auto& names = what.kind == NameKind::kMapEvent ? game_.mapEvents
                : what.kind == NameKind::kItem   ? game_.items
                                                 : game_.heroes;
  names[what.id] = what.name;
}

void Runner::useGame(const std::string& path) {
  try {
    session_ = std::make_unique<GameSession>(path, game_);
    // Called inside the try so that a map file that cannot be read also becomes a Failure.
    session_->currentMap();
  } catch (const gamefiles::GameFileError& e) {
    throw Failure{e.what()};
  }
  // Loading may replace names in game_, so the script's own names are put back in script order,
  // the latest for an id winning. enterMap and loadSave do the same.
  for (const SetName& name : overrides_) setName(name);
}

void Runner::enterMap(int32_t id) {
  if (!session_) throw Failure{"'map' needs the game: name it first with 'game DIR' or --game"};
  try {
    session_->enterMap(id);
  } catch (const gamefiles::GameFileError& e) {
    throw Failure{e.what()};
  }
  for (const SetName& name : overrides_) setName(name);
}

void Runner::loadSave(const std::string& path) {
  try {
    // With a session the save goes through it. Without one, only the save's state is copied into
    // game_.
    if (session_) {
      session_->loadSave(path);
    } else {  // no game named: the save's state alone
      putSaveState(gamefiles::readSaveData(path), game_);
    }
  } catch (const gamefiles::GameFileError& e) {
    throw Failure{e.what()};
  }
  for (const SetName& name : overrides_) setName(name);
}

RunResult Runner::run(const std::string& script, std::vector<Warning>* warnings) {
  Engine engine(game_, seed_);
  try {
    if (!gameOptions_.game.empty()) useGame(gameOptions_.game);
    if (!gameOptions_.save.empty()) loadSave(gameOptions_.save);
  } catch (const Failure& failure) {
    result_.errors.push_back(ScriptError{0, failure.message});
    return result_;
  }
  result_.errors = forEachDirective(script, codepage_, [&](Directive& directive) {
    currentLine_ = directive.lineNumber;
    std::visit(
        [&](auto& what) {
          using T = std::decay_t<decltype(what)>;
          if constexpr (std::is_same_v<T, SetSwitch>) {
            add(warnings, directive.lineNumber, stateWarnings(what.id, "switch"));
            game_.switches.write(what.id, what.on ? 1 : 0);
          } else if constexpr (std::is_same_v<T, SetVariable>) {
            add(warnings, directive.lineNumber, stateWarnings(what.id, "variable"));
            game_.variables.write(what.id, what.value);
          } else if constexpr (std::is_same_v<T, SetName>) {
            setName(what);
            // Remembered as well as applied, so the name survives a later game, map or save load.
            overrides_.push_back(what);
          } else if constexpr (std::is_same_v<T, UseGame>) {
            useGame(resolved(what.path));
          } else if constexpr (std::is_same_v<T, EnterMap>) {
            enterMap(what.id);
          } else if constexpr (std::is_same_v<T, LoadSave>) {
            loadSave(resolved(what.path));
          } else if constexpr (std::is_same_v<T, EnterEvent>) {
            eventId_ = what.eventId;
            pageId_ = what.pageId;
            lineId_ = 0;
          } else if constexpr (std::is_same_v<T, Comment>) {
            playComment(directive, what, warnings);
            // Advanced only after playComment, which passes lineId_ to the plugin as the comment's
            // first line. A three-line comment at 4 leaves the next command at 7.
            lineId_ += what.lines;  // continuation lines take line numbers of their own
          } else if constexpr (std::is_same_v<T, Command>) {
            add(warnings, directive.lineNumber, commandWarnings(what));
            // The parameters are moved out here, so commandWarnings must run before this, and the
            // engine reads them from the new command.
            EventCommand line(what.code, std::move(what.parameters));
            // The plugin sees the command before the engine executes it, and so with the state as
            // it was beforehand.
            eventCommand(line.record());
            engine.execute(what.code, line.parameters());
            ++lineId_;
          }
        },
        directive.what);
  });
  if (output_) {
    std::vector<int> lines;
    for (const FailedAssertion& f : result_.failed) lines.push_back(f.line);
    output_->summary(result_.boxes, result_.failedAssertions, lines);
  }
  return result_;
}

}  // namespace vesk::sim
