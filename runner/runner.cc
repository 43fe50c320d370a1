// The simulated engine's main loop, and the host of the engine's interpreter.
#include "runner/runner.h"

#include <cstring>
#include <type_traits>

#include "hostsim/record_builder.h"
#include "checks/assertion.h"
#include "script/outcomes.h"
#include "runner/prediction.h"
#include "script/script_text.h"
#include "trace/command_codes.h"

namespace vesk::sim {

namespace {
constexpr const char* kTraceCaption = "Vesk EventScript Debugger";
}  // namespace

// Files every message under the current where_, so that must be set first. Without a list from
// run() the messages are dropped.
void Runner::warn(std::vector<std::string> messages) {
  if (warnings_ == nullptr) return;
  for (std::string& message : messages) {
    warnings_->push_back(Warning{where_.scriptLine, std::move(message),
                                 where_.game ? std::optional<GamePlace>(*where_.game) : std::nullopt});
  }
}

void Runner::showBox(const char* caption, const char* text, uint32_t style) {
  ++result_.boxes;
  if (style == kErrorStyle) ++errorBoxes_;
  if (std::strcmp(caption, kTraceCaption) == 0) traceShown_ = true;
  if (output_) {
    output_->box(where_, codepage_.toUtf8(caption), codepage_.toUtf8(text), style);
    // pendingAssertion_ is set only while onComment runs, so an error box from another callback is
    // not taken for a failed assertion's.
    if (style == kErrorStyle && pendingAssertion_ && !pendingAssertion_->held) output_->failedUnderBox(*pendingAssertion_);
  }
  // Comes last, so that a pause here finds the box and its findings already written.
  if (afterBox_) afterBox_();
}

void Runner::eventCommand(const ScriptLineRecord& line, const LinePosition& at) {
  ++result_.eventLines;
  // Cleared for each line, or a trace box from an earlier line would make predict() expect one
  // here.
  traceShown_ = false;
  if (plugin_ == nullptr) return;
  // The plugin gets the address of a local copy. What it writes there is not read back, so the
  // host keeps its own order of lines.
  int32_t next = at.lineId + 1;
  plugin_->onEventCommand(&line, nullptr, at.leftMap ? 0 : at.eventId, at.pageId, at.lineId, &next);
}

void Runner::playComment(const std::string& text, int32_t lines, const LinePosition& at) {
  const ParsedComment parsed = parseComment(text, record_, game_);
  if (warnings_ != nullptr) {
    std::vector<std::string> messages;
    for (CommentWarning& w : commentWarnings(parsed, record_, codepage_, &history_)) messages.push_back(std::move(w.message));
    warn(std::move(messages));
  }
  // Noted only after the warnings are made, so that they see the history without this comment in
  // it.
  history_.note(record_);
  if (plugin_ == nullptr) return;

  // vesk-sim's own view first: the plugin's reads change no value, only list lengths.
  const auto assertion = assertionRecord(record_, game_);
  const int errorBoxesBefore = errorBoxes_;
  int32_t next = at.lineId + lines;
  // Points into the local `assertion`, so it has to be null again before this method returns.
  pendingAssertion_ = assertion ? &*assertion : nullptr;
  const bool result =
      plugin_->onComment(text.c_str(), asPluginRecord(record_), nullptr, nullptr, at.leftMap ? 0 : at.eventId, at.pageId,
                         at.lineId, &next);
  pendingAssertion_ = nullptr;
  // A game's own comments are mostly notes and other plugins' commands: only those this plugin
  // carried out are worth a record there (a script's comments are the author's tests, each told).
  if (output_ && (where_.game == nullptr || !result)) output_->comment(where_, codepage_.toUtf8(parsed.name), result);
  if (!assertion) return;
  // Counts are compared because the box is shown inside onComment: 2 before and 3 after means this
  // comment brought one.
  const bool boxShown = errorBoxes_ > errorBoxesBefore;
  if (output_) output_->assertion(where_, *assertion, codepage_.toUtf8(assertion->message));
  if (!assertion->held) {
    ++result_.failedAssertions;
    result_.failed.push_back(FailedAssertion{where_.scriptLine, codepage_.toUtf8(assertion->message),
                                             where_.game ? std::optional<GamePlace>(*where_.game) : std::nullopt});
  }
  // The two views agree when a held assertion brings no box or a failed one brings a box. Equal
  // flags are therefore the disagreement: held with a box, or failed without one. Only the first
  // disagreement of a run is kept.
  if (boxShown == assertion->held && result_.internalError.empty()) {
    result_.internalError = (where_.game ? describe(*where_.game) : "line " + std::to_string(where_.scriptLine)) +
                            ": vesk-sim finds the assertion " + (assertion->held ? "held" : "failed") +
                            ", but the plugin " + (boxShown ? "showed" : "showed no") + " error box";
  }
}

// Before an operation runs, after the plugin has seen it: what the trace box predicted, if it
// showed one. After it: where the engine stored something else, vesk-sim says what.
void Runner::predict(int32_t code, const int32_t* parameters, size_t count) {
  // Assigned on every call, so a prediction from an earlier line cannot survive into one that has
  // none.
  prediction_ = traceShown_ && code == catalogue::kVariableOperation ? tracePrediction(parameters, count, game_) : std::nullopt;
}

void Runner::noteStored() {
  if (!prediction_) return;
  const int32_t stored = game_.variables.peek(prediction_->variable);
  // If the box showed 15 and the variable now holds 12, the output is told stored 12, predicted
  // 15.
  if (stored != prediction_->value && output_) output_->stored(where_, prediction_->variable, stored, prediction_->value);
  prediction_.reset();
}

// Returns the cached place for a list, filling in its names at the first request and only the line
// afterwards. The reference leads into places_: the next call for the same list changes its line,
// and clearing places_ ends it. Callers that alter the place take a copy.
const GamePlace& Runner::placeOf(const LinePosition& at) {
  // A map event's list may outlive its map (the foreground's, across a transfer): its place stays
  // on the map it came from.
  const int32_t mapId = at.eventId <= 0 ? 0 : at.mapId != 0 ? at.mapId : session_->currentMapId();
  GamePlace& place = places_[{mapId, at.eventId, at.pageId}];
  // A new entry is neither common nor on a map, so either mark means the names were looked up
  // before.
  if (place.common || place.map != 0) {
    place.line = at.lineId + 1;
    return place;
  }
  if (at.eventId <= 0) {
    place.common = true;
    place.commonEvent = -at.eventId;
    if (const auto* common = session_->database().commonEvent(-at.eventId)) {
      place.commonEventName = codepage_.toUtf8(common->name);
    }
  } else {
    place.map = mapId;
    if (const auto* entry = session_->mapTree().entry(place.map)) place.mapName = codepage_.toUtf8(entry->name);
    place.event = at.eventId;
    place.page = at.pageId;
    // Event names and positions are read only from the map now current. A list from a map already
    // left keeps its IDs without them.
    if (const auto* map = mapId == session_->currentMapId() ? session_->currentMap() : nullptr) {
      if (const auto* event = map->event(at.eventId)) {
        place.eventName = codepage_.toUtf8(event->name);
        place.x = event->x;
        place.y = event->y;
      }
    }
  }
  place.line = at.lineId + 1;
  return place;
}

void Runner::beforeLine(const LinePosition& at, const gamefiles::CommandList& list, size_t line) {
  where_.game = &placeOf(at);
  // -1 tells the output that the line runs outside a play.
  where_.frame = scheduler_ ? scheduler_->frame() : -1;
  // The record points into the decoded list: nothing is copied for the line.
  const bool end = line >= list.size();
  ScriptLineRecord record{};
  record.commandCode = end ? 0 : list.code(line);
  const size_t count = end ? 0 : list.parameterCount(line);
  record.parameterCount = static_cast<int32_t>(count);
  record.parameterValues = end ? nullptr : list.parameters(line);
  // Has to come before the operation runs, as it keeps the old values that afterOperation compares
  // with.
  if (noteChanges_ && !end) noteTargets(list, line);
  if (showEveryLine_ && linesShown_) {
    const std::string* text = nullptr;
    if (output_->wantsLineText()) {
      // Set for each line because the loaded map can change during a run, and event names depend
      // on it.
      names_->setMap(session_->loadedMap());
      lineText_.clear();
      readable::appendCommandText(lineText_, list, line, *names_);
      text = &lineText_;
    }
    // Written before the plugin is called, so the line stands above the boxes it brings.
    output_->line(*where_.game, record.commandCode, text, where_.frame);
  }
  eventCommand(record, at);
  predict(record.commandCode, record.parameterValues, count);
}

void Runner::linesHeldBack(const LinePosition& at, int64_t count) {
  if (!showEveryLine_ || count == 0) return;
  GamePlace place = placeOf(at);
  place.line = 0;
  output_->linesHeldBack(place, scheduler_ ? scheduler_->frame() : -1, count);
}

void Runner::noteTargets(const gamefiles::CommandList& list, size_t line) {
  // Emptied before the early return, so afterOperation finds no targets for a line that is neither
  // kind of operation.
  targets_.clear();
  const int32_t code = list.code(line);
  if (code != catalogue::kSwitchOperation && code != catalogue::kVariableOperation) return;
  const bool isSwitch = code == catalogue::kSwitchOperation;
  auto value = [&](int32_t id) { return isSwitch ? int32_t{game_.switches.peek(id)} : game_.variables.peek(id); };
  const int32_t first = list.parameter(line, 1), last = list.parameter(line, 2);
  switch (list.parameter(line, 0)) {
    case 0: targets_.emplace_back(first, value(first)); break;
    case 1:  // a report draws a range's first thousand IDs: no game writes more at once
      // IDs below 1 are skipped: a range of -2 to 3 notes 1, 2 and 3. The counter is 64 bits wide
      // so that a range ending at the largest 32-bit ID does not overflow on its last step.
      for (int64_t id = std::max(first, 1); id <= last && targets_.size() < 1000; ++id) {
        targets_.emplace_back(static_cast<int32_t>(id), value(static_cast<int32_t>(id)));
      }
      break;
    case 2: {
      // The variable named by the first parameter holds the real target. Its ID is resolved now,
      // since the operation may overwrite that very variable.
      const int32_t id = game_.variables.peek(first);
      targets_.emplace_back(id, value(id));
      break;
    }
    default: break;
  }
  targetsAreSwitches_ = isSwitch;
}

void Runner::afterOperation(const LinePosition&, const gamefiles::CommandList&, size_t) {
  noteStored();
  if (output_ == nullptr || targets_.empty()) return;
  for (const auto& [id, before] : targets_) {
    const int32_t after = targetsAreSwitches_ ? int32_t{game_.switches.peek(id)} : game_.variables.peek(id);
    // Writing the same value again is no change, and an ID below 1 is never reported.
    if (after != before && id >= 1) output_->changed(where_, targetsAreSwitches_, id, before, after);
  }
  targets_.clear();
}

void Runner::comment(const LinePosition& at, std::string_view text, int32_t lines) {
  playComment(std::string(text), lines, at);
}

void Runner::assumed(const LinePosition& at, const std::string& what) {
  if (scheduler_ && warnings_ == nullptr) {  // a play: each assumption once, as it comes
    const GamePlace& place = placeOf(at);
    // The place and the assumption together form the key, so the same assumption in another list
    // is told again.
    std::string key = describe(place) + '\n' + what;
    // At 10,000 distinct entries the set stops growing, and further assumptions of this run go
    // untold.
    if (playAssumed_.size() >= 10'000 || !playAssumed_.insert(std::move(key)).second) return;
    result_.playWarnings.push_back(Warning{where_.scriptLine, what, place});
    if (output_) output_->warning(Where{where_.scriptLine, &place, scheduler_->frame()}, what);
    return;
  }
  if (warnings_ == nullptr) return;
  // warn() reads where_, so it is moved to the assumed line for one call and then put back for the
  // caller's later records.
  const Where saved = where_;
  where_.game = &placeOf(at);
  warn({what});
  where_ = saved;
}

std::string Runner::resolved(const std::string& path) const { return resolvedPath(path, gameOptions_.baseDir); }

void Runner::setName(const SetName& what) {
  // Any kind other than a map event or an item goes to the heroes.
  auto& names = what.kind == NameKind::kMapEvent ? game_.mapEvents
                : what.kind == NameKind::kItem   ? game_.items
                                                 : game_.heroes;
  names[what.id] = what.name;
}

void Runner::useGame(const std::string& path) {
  try {
    session_ = std::make_unique<GameSession>(path, game_);
    // Built from pointers into the new session, so it must be replaced whenever the session is.
    names_ = std::make_unique<readable::FileNames>(&session_->database(), &session_->mapTree(), codepage_);
  } catch (const gamefiles::GameFileError& e) {
    throw Failure{e.what()};
  }
  try {
    session_->currentMap();  // the start map's event names, when its file can be read
  } catch (const gamefiles::GameFileError&) {
    // A start map whose file is missing or broken leaves its events unnamed; a script or call
    // that needs that map reports the file then.
  }
  places_.clear();
  // Without a scheduler the next play counts as a first one and starts from the newly loaded
  // state.
  scheduler_.reset();
  // Loading may bring the game's names in again, so the script's are laid over them once more, in
  // order: the last one for an ID stands.
  for (const SetName& name : overrides_) setName(name);
}

void Runner::enterMap(int32_t id) {
  if (!session_) throw Failure{"'map' needs the game: name it first with 'game DIR' or --game"};
  try {
    session_->enterMap(id);
  } catch (const gamefiles::GameFileError& e) {
    throw Failure{e.what()};
  }
  places_.clear();
  scheduler_.reset();
  if (names_) names_->setMap(nullptr);  // the map's events are another map's now
  for (const SetName& name : overrides_) setName(name);
}

void Runner::loadSave(const std::string& path) {
  try {
    if (session_) {
      session_->loadSave(path);
    } else {  // no game named: the save's state alone
      putSaveState(gamefiles::readSaveData(path), game_);
    }
  } catch (const gamefiles::GameFileError& e) {
    throw Failure{e.what()};
  }
  places_.clear();
  scheduler_.reset();
  if (names_) names_->setMap(nullptr);
  for (const SetName& name : overrides_) setName(name);
}

void Runner::callGame(const CallGame& call) {
  if (!session_) throw Failure{"'call' needs the game: name it first with 'game DIR' or --game"};
  // Entering a map drops the scheduler, so a call on the current map leaves a play under way,
  // while a call on another map ends it.
  if (!call.isCommon && call.map != session_->currentMapId()) enterMap(call.map);
  // A new interpreter for each call, with this Runner as its host: its lines come back through
  // beforeLine and the other overrides.
  Interpreter interpreter(*session_, game_, *engine_, *this, gameOptions_.outcomes, gameOptions_.limits);
  try {
    if (call.isCommon) {
      interpreter.runCommonEvent(call.common);
    } else {
      interpreter.runMapEvent(call.event, call.page);
    }
  } catch (const InterpreterStop& stop) {
    // Kept as text instead of thrown on. run() then skips the remaining directives and still
    // writes its closing records.
    result_.stopped = stop.what();
  } catch (const gamefiles::GameFileError& e) {
    result_.stopped = e.what();
  }
}

void Runner::play(int32_t frames) {
  if (!session_) throw Failure{"'play' needs the game: name it first with 'game DIR' or --game"};
  if (plugin_ == nullptr && warnings_ != nullptr) {  // the check pass plays nothing: it reads the script
    result_.plays = true;
    return;
  }
  // Only the first play after a game, map or save was loaded starts or resumes anything. "play 10"
  // followed by "play 5" continues the same scheduler.
  const bool starting = !scheduler_;
  if (starting) {
    scheduler_ = std::make_unique<FrameScheduler>(*session_, game_, *engine_, *this, gameOptions_.outcomes,
                                                  gameOptions_.scheduler);
    for (const PlayRequest& request : gameOptions_.requests) scheduler_->request(request);
    if (output_) scheduler_->setObserver(output_->frames());
    if (output_) {
      for (const gamefiles::MapTreeEntry* entry : session_->missingMaps()) {
        const std::string path = session_->mapPath(entry->id);
        output_->note("map " + std::to_string(entry->id) + " '" + codepage_.toUtf8(entry->name) + "' has no map file (" +
                      path.substr(path.find_last_of("/\\") + 1) + "): a play that enters it stops there");
      }
    }
  }
  for (const PlayRequest& request : requests_) scheduler_->request(request);
  // Cleared once handed over, or the next play would ask for the same starts again.
  requests_.clear();
  try {
    // Starting lies inside the try, so a stop or a bad game file met there becomes
    // result_.stopped, as one met while playing does.
    if (starting) {
      if (const gamefiles::SaveData* save = session_->save()) {
        for (const std::string& said : scheduler_->resume(*save)) {
          if (output_) output_->note("from the save, " + codepage_.toUtf8(said));
        }
      } else {
        scheduler_->startNewGame();
      }
    }
    scheduler_->play(frames);
  } catch (const InterpreterStop& stop) {
    result_.stopped = "at frame " + std::to_string(scheduler_->frame()) + ", " + stop.what();
  } catch (const gamefiles::GameFileError& e) {
    result_.stopped = "at frame " + std::to_string(scheduler_->frame()) + ": " + e.what();
  }
  // Collected after a stop too, so what was found before the play broke off is still reported.
  for (const Finding& found : scheduler_->takeFindings()) {
    ++result_.findings;
    // A copy, because the line may be set to 0 for this finding alone.
    GamePlace place = placeOf(found.at);
    if (!found.hasLine) place.line = 0;
    const PlayFinding finding{found.kind, found.frame, found.cycle, codepage_.toUtf8(found.message)};
    if (output_) output_->finding(Where{where_.scriptLine, &place, found.frame}, finding);
    result_.foundMessages.push_back(describe(place) + ": " + finding.kind + " at frame " + std::to_string(found.frame) +
                                    ": " + finding.message);
  }
  for (const PlayNote& note : scheduler_->takeNotes()) {
    std::string message = codepage_.toUtf8(note.before);
    if (!note.hasPlace) {
      if (output_) output_->note(message + codepage_.toUtf8(note.after));
      continue;
    }
    // The place's description is set between the two halves of the note, which the scheduler
    // leaves apart because it has no readable names.
    const GamePlace place = placeOf(note.at);
    message += describe(place) + codepage_.toUtf8(note.after);
    if (output_) output_->note(Where{where_.scriptLine, &place, note.frame}, message);
  }
  if (output_ && !scheduler_->ended().empty()) output_->note(scheduler_->ended());
}

std::pair<std::vector<int32_t>, std::vector<std::pair<int32_t, int32_t>>> Runner::endState() const {
  std::vector<int32_t> on;
  std::vector<std::pair<int32_t, int32_t>> values;
  // IDs start at 1 and rise, which gives the lists their order. With only switches 2 and 5 on, the
  // first list is {2, 5}.
  for (int32_t id = 1; id <= game_.switches.length(); ++id) {
    if (game_.switches.peek(id) != 0) on.push_back(id);
  }
  for (int32_t id = 1; id <= game_.variables.length(); ++id) {
    if (const int32_t v = game_.variables.peek(id); v != 0) values.emplace_back(id, v);
  }
  return {on, values};
}

RunResult Runner::run(const std::string& script, std::vector<Warning>* warnings) {
  warnings_ = warnings;
  // Created before any directive runs, since callGame and play dereference it.
  engine_ = std::make_unique<EngineCommands>(game_, seed_);
  try {
    if (!gameOptions_.game.empty()) useGame(gameOptions_.game);
    if (!gameOptions_.save.empty()) loadSave(gameOptions_.save);
  } catch (const Failure& failure) {
    result_.errors.push_back(ScriptError{0, failure.message});
    return result_;
  }
  result_.errors = forEachDirective(script, codepage_, [&](Directive& directive) {
    if (!result_.stopped.empty()) return;  // the game has ended: nothing after it runs
    // Also drops the last directive's place, which points into places_ and would dangle once a new
    // map or save clears them.
    where_ = Where{directive.lineNumber, nullptr};
    std::visit(
        [&](auto& what) {
          using T = std::decay_t<decltype(what)>;
          const LinePosition here{eventId_, pageId_, lineId_};
          if constexpr (std::is_same_v<T, SetSwitch>) {
            warn(stateWarnings(what.id, "switch"));
            game_.switches.write(what.id, what.on ? 1 : 0);
          } else if constexpr (std::is_same_v<T, SetVariable>) {
            warn(stateWarnings(what.id, "variable"));
            game_.variables.write(what.id, what.value);
          } else if constexpr (std::is_same_v<T, SetName>) {
            setName(what);
            // Kept as well as applied, so the name outlasts a later game, map or save directive.
            overrides_.push_back(what);
          } else if constexpr (std::is_same_v<T, UseGame>) {
            useGame(resolved(what.path));
          } else if constexpr (std::is_same_v<T, EnterMap>) {
            enterMap(what.id);
          } else if constexpr (std::is_same_v<T, LoadSave>) {
            loadSave(resolved(what.path));
          } else if constexpr (std::is_same_v<T, Assume>) {
            applyOutcome(what.setting, gameOptions_.outcomes);
          } else if constexpr (std::is_same_v<T, CallGame>) {
            callGame(what);
          } else if constexpr (std::is_same_v<T, PlayFrames>) {
            play(what.frames);
          } else if constexpr (std::is_same_v<T, StartEvent>) {
            if (!session_) throw Failure{"'action' and 'touch' need the game: name it first with 'game DIR' or --game"};
            // Only queued here. The next play directive hands it to the scheduler.
            requests_.push_back(PlayRequest{what.touch, what.event, -1});
          } else if constexpr (std::is_same_v<T, EnterEvent>) {
            eventId_ = what.eventId;
            pageId_ = what.pageId;
            lineId_ = 0;
          } else if constexpr (std::is_same_v<T, Comment>) {
            const EventCommand firstLine(catalogue::kComment, {});
            eventCommand(firstLine.record(), here);
            playComment(what.text, what.lines, here);
            lineId_ += what.lines;  // continuation lines take line numbers of their own
          } else if constexpr (std::is_same_v<T, Command>) {
            // Must come before the next line, which moves the parameters out of `what`.
            warn(commandWarnings(what));
            EventCommand line(what.code, std::move(what.parameters));
            eventCommand(line.record(), here);
            predict(what.code, line.parameters().data(), line.parameters().size());
            engine_->execute(what.code, line.parameters());
            noteStored();
            ++lineId_;
          }
        },
        directive.what);
  });
  if (output_) {
    if (scheduler_) {
      for (const std::string& unmet : scheduler_->unmetRequests()) output_->note(unmet);
    }
    if (!result_.stopped.empty()) output_->error(where_, result_.stopped);
    if (gameOptions_.state) {
      const auto [on, values] = endState();
      PlayTotals totals;
      if (scheduler_) totals = PlayTotals{scheduler_->framesPlayed(), session_->currentMapId()};
      output_->state(on, values, scheduler_ ? &totals : nullptr);
    }
    std::vector<int> lines;
    // A failure in the game's scripts is listed by its line there, any other by its line in this
    // script.
    for (const FailedAssertion& f : result_.failed) lines.push_back(f.place ? f.place->line : f.line);
    output_->summary(result_.boxes, result_.failedAssertions, lines);
  }
  return result_;
}

}  // namespace vesk::sim
