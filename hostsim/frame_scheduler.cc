// One frame after another, in the engine's order.
#include "catalogue/catalogue.h"
#include "hostsim/frame_scheduler.h"

#include <algorithm>

#include "hostsim/frame_world.h"

namespace vesk {

namespace {
constexpr int64_t kFrameBudget = 10'000;  // lines per interpreter per frame
constexpr int32_t kParallelWindowClose = 7;  // frames a parallel list waits for the window to close
using catalogue::kShowMessage, catalogue::kShowChoices, catalogue::kInputNumber;
enum Trigger : int32_t { kActionKey = 0, kHeroTouch = 1, kEventTouch = 2, kAutorun = 3, kParallel = 4 };
}  // namespace

FrameScheduler::FrameScheduler(GameSession& session, StandInGame& game, EngineCommands& engine, InterpreterHost& host,
                               const Outcomes& outcomes, SchedulerOptions options)
    : session_(session), game_(game), engine_(engine), host_(host), outcomes_(outcomes), options_(options),
      foreground_(std::make_unique<Slot>()), freezes_(options.freeze) {
  // Frames have their own budget: no line count over the whole play.
  limits_.maxLines = INT64_MAX;
  foreground_->interpreter = makeInterpreter();
  for (const gamefiles::CommonEvent& common : session_.database().commonEvents) {
    if (common.trigger != kAutorun && common.trigger != kParallel) continue;
    if (session_.database().commands(common).size() == 0) continue;  // empty lists never start
    CommonState state;
    state.common = &common;
    state.slot.interpreter = makeInterpreter();
    commons_.push_back(std::move(state));
  }
  std::sort(commons_.begin(), commons_.end(),
            [](const CommonState& a, const CommonState& b) { return a.common->id < b.common->id; });
  loadEvents();
}

std::unique_ptr<Interpreter> FrameScheduler::makeInterpreter() {
  auto interpreter = std::make_unique<Interpreter>(session_, game_, engine_, host_, outcomes_, limits_);
  interpreter->setAnswers(&answers_);
  return interpreter;
}

FrameScheduler::~FrameScheduler() {
  game_.switches.setWriteLog(nullptr);
  game_.variables.setWriteLog(nullptr);
  game_.switches.setWatched(nullptr);
  game_.variables.setWatched(nullptr);
}

void FrameScheduler::loadEvents() {
  // A window a map event's list opened closes with the map: its owner is gone.
  if (windowOwner_ != nullptr && windowOwner_ != foreground_.get()) {
    bool common = false;
    for (const CommonState& c : commons_) common = common || windowOwner_ == &c.slot;
    if (!common) {
      windowOwner_ = nullptr;
      windowLeft_ = 0;
    }
  }
  events_.clear();
  const gamefiles::MapUnit* map = session_.currentMap();
  if (map == nullptr) {
    conditionSwitches_.clear();
    conditionVariables_.clear();
    return;
  }
  events_.resize(map->events.size());
  for (size_t i = 0; i < map->events.size(); ++i) {
    events_[i].event = &map->events[i];
    // Findings and notes name a list by its own map's event, also after the party has left it.
    if (eventNames_.size() < 100'000) eventNames_[{session_.currentMapId(), map->events[i].id}] = map->events[i].name;
  }
  std::sort(events_.begin(), events_.end(), [](const EventState& a, const EventState& b) { return a.event->id < b.event->id; });
  conditionSwitches_.clear();
  conditionVariables_.clear();
  auto mark = [](std::vector<uint8_t>& ids, int32_t id) {
    if (id < 1 || id > kMaxGrowableId) return;  // no write reaches it
    if (static_cast<size_t>(id) >= ids.size()) ids.resize(static_cast<size_t>(id) + 1);
    ids[static_cast<size_t>(id)] = 1;
  };
  using Flag = gamefiles::PageConditions;
  for (const gamefiles::MapEvent& event : map->events) {
    for (const gamefiles::EventPage& page : event.pages) {
      const gamefiles::PageConditions& c = page.conditions;
      if (c.flags & Flag::kSwitchA) mark(conditionSwitches_, c.switchA);
      if (c.flags & Flag::kSwitchB) mark(conditionSwitches_, c.switchB);
      if (c.flags & Flag::kVariable) mark(conditionVariables_, c.variable);
    }
  }
  game_.switches.setWatched(&conditionSwitches_);
  game_.variables.setWatched(&conditionVariables_);
  seenWrites_ = ~uint64_t{0};  // a map load makes a refresh pending
}

void FrameScheduler::setPage(EventState& state, int32_t page) {
  state.page = page;
  state.flagged = false;
  state.parallel.interpreter.reset();  // a running parallel list of the old page is dropped at once
  state.parallel.wait = 0;
  state.trigger = -1;
  state.hasList = false;
  if (page == 0) return;
  const gamefiles::EventPage* found = state.event->page(page);
  state.trigger = found->trigger;
  state.hasList = session_.currentMap()->commands(*found).size() > 0;
}

void FrameScheduler::refreshPages() {
  seenWrites_ = writes();
  anyAutorun_ = false;
  for (EventState& state : events_) {
    if (state.erased) continue;
    const int32_t page = foreground_->interpreter->activePage(*state.event);
    if (page != state.page) setPage(state, page);
    anyAutorun_ = anyAutorun_ || (state.trigger == kAutorun && state.hasList);
  }
  for (const CommonState& common : commons_) anyAutorun_ = anyAutorun_ || common.common->trigger == kAutorun;
}

bool FrameScheduler::tick(Slot& slot) {
  if (slot.wait == LineEffect::kForever) return false;
  if (slot.wait > 0 && --slot.wait > 0) return false;
  return true;
}

void FrameScheduler::erase(int32_t eventId, bool fromParallel) {
  for (EventState& state : events_) {
    if (state.event->id != eventId) continue;
    state.erased = true;
    state.flagged = false;
    // Its own parallel interpreter stops after the erasing line and stays as it is until the map
    // is loaded again; an erased event is never run, so keeping it keeps it frozen.
    if (!fromParallel) state.parallel.interpreter.reset();
  }
}

void FrameScheduler::observe(const Slot& slot, const InterpreterRow& row, int64_t lines) {
  if (observer_ == nullptr || !slot.interpreter || slot.interpreter->idle()) return;
  Activity what = lines > 0 ? Activity::kRan : slot.waiting;
  if (lines == 0 && windowOwner_ == &slot) what = Activity::kWindow;
  observer_->activity(row, slot.interpreter->origin(), frame_, what, lines);
}

void FrameScheduler::runParallel(Slot& slot, const InterpreterRow& row) {
  int64_t budget = kFrameBudget;
  if (observer_ != nullptr) observer_->running(&row);
  runSlot(slot, budget, false);
  if (observer_ != nullptr) observer_->running(nullptr);
  observe(slot, row, kFrameBudget - budget);
}

FrameScheduler::Ran FrameScheduler::runSlot(Slot& slot, int64_t& budget, bool foreground) {
  // A parallel list that has spun before has had its lines listed once: now only their count.
  const LinePosition origin = slot.interpreter && !slot.interpreter->idle() ? slot.interpreter->origin() : LinePosition{};
  const bool heldBack = !foreground && spinsReported_.count(spinKey(origin)) != 0;
  if (!heldBack) return runLines(slot, budget, foreground);
  host_.showLines(false);
  const int64_t before = budget;
  const Ran ran = runLines(slot, budget, foreground);
  host_.showLines(true);
  host_.linesHeldBack(origin, before - budget);
  return ran;
}

FrameScheduler::Ran FrameScheduler::runLines(Slot& slot, int64_t& budget, bool foreground) {
  int64_t lines = 0;
  for (;;) {
    if (refreshPending()) refreshPages();
    if (!slot.interpreter || slot.interpreter->idle()) return Ran::kIdle;  // ended, or dropped by a page change
    Interpreter& interpreter = *slot.interpreter;
    if (budget == 0) {
      if (!foreground) {
        if (spinsReported_.insert(spinKey(interpreter.origin())).second) {
          report("spin", interpreter.position(), true, 0,
                 listName(interpreter.origin()) + " ran " + std::to_string(kFrameBudget) +
                     " lines in one frame without waiting, the most the engine lets a list run in a frame; it "
                     "goes on there next frame (now at " +
                     interpreter.whereNow() + "). A wait in its loop lets it give the frame back.");
        }
      }
      return Ran::kYielded;  // it goes on at that line next frame
    }
    const int32_t code = interpreter.nextCode();
    if ((code == kShowMessage || code == kShowChoices || code == kInputNumber) && windowLeft_ > 0) {
      return Ran::kYielded;  // one window at a time: the line is tried again next frame
    }
    if (sceneRequested_ && lines >= 1) return Ran::kYielded;
    const LinePosition before = interpreter.position();
    if (foreground && heldByAutorun_) {  // FNV-1a over the lines' places: only an autorun's way counts
      for (const int32_t part : {before.mapId, before.eventId, before.pageId, before.lineId}) {
        way_ = (way_ ^ static_cast<uint32_t>(part)) * 0x100000001b3ULL;
      }
    }
    const LineEffect effect = interpreter.step();
    --budget;
    ++lines;
    switch (effect.kind) {
      case LineEffect::kNone: break;
      case LineEffect::kWait:
        slot.wait = effect.frames;
        slot.waiting = effect.keyWait ? Activity::kKey : Activity::kWait;
        slot.key.reset();
        if (effect.keyWait) slot.key = PendingKey{before, interpreter.topList(), static_cast<size_t>(before.lineId)};
        if (effect.frames == LineEffect::kForever && foreground && !stopped_) {
          // The game waits for the player's key, as games do: nothing to find, nothing more to play.
          stopped_ = true;
          notes_.push_back(PlayNote{frame_, true, before, "the play stops at frame " + std::to_string(frame_) +
                                                              ": the game waits for a key at ",
                                    "; key=N presses one"});
        }
        return Ran::kYielded;
      case LineEffect::kMessage:
        windowLeft_ = std::max(1, outcomes_.messageFrames);
        windowOwner_ = &slot;
        slot.wait = windowLeft_ + (foreground ? 0 : kParallelWindowClose);
        slot.waiting = Activity::kWindow;
        return Ran::kYielded;
      case LineEffect::kMoveRoute:
        // A route the foreground sets starts next frame.
        routesLeft_ = std::max(routesLeft_, effect.frames + (foreground ? 1 : 0));
        break;
      case LineEffect::kWaitForMovement:
        if (routesLeft_ > 0) {
          slot.wait = routesLeft_;
          slot.waiting = Activity::kMovement;
          return Ran::kYielded;
        }
        break;
      case LineEffect::kTransition:
        if (observer_ != nullptr) observer_->stillness(frame_, effect.frames, "screen transition");
        frame_ += effect.frames;  // everything else stands still; this list goes on after it
        played_ += effect.frames;
        break;
      case LineEffect::kTransfer:
        transfer_ = Transfer{effect.map, effect.x, effect.y, foreground};
        if (foreground) return Ran::kYielded;
        break;
      case LineEffect::kScene:
        sceneRequested_ = true;
        slot.wait = effect.frames;
        slot.waiting = Activity::kScene;
        return Ran::kYielded;
      case LineEffect::kErase:
        erase(effect.event, !foreground);
        if (!foreground) return Ran::kYielded;
        break;
      case LineEffect::kGameEnds:
        ended_ = std::string(effect.frames == catalogue::kGameOver ? "game over" : effect.frames == catalogue::kReturnToTitle ? "return to title" : "exit game") +
                 " at frame " + std::to_string(frame_) + " (" + listName(before) + ", line " +
                 std::to_string(before.lineId + 1) + ")";
        return Ran::kYielded;
    }
  }
}

// While idle, the foreground takes the lowest-ID autorun common event whose switch holds and
// the lowest-ID flagged map event; the map event, pushed last, runs first.
const FrameScheduler::CommonState* FrameScheduler::readyAutorun() const {
  for (const CommonState& c : commons_) {
    if (c.common->trigger != kAutorun) continue;
    if (c.common->switchCondition && game_.switches.peek(c.common->conditionSwitch) == 0) continue;
    return &c;
  }
  return nullptr;
}

bool FrameScheduler::startForeground() {
  Interpreter& fg = *foreground_->interpreter;
  const CommonState* common = readyAutorun();
  EventState* event = nullptr;
  for (EventState& e : events_) {
    if (e.flagged && !e.erased) {
      event = &e;
      break;
    }
  }
  if (common == nullptr && event == nullptr) return false;
  // The autorun's run that ended here: a way through its lines not taken before moves the hold on.
  if (heldByAutorun_ && lastStart_ >= 0 && waysTaken_.size() < kMostWays && waysTaken_.insert(way_).second) {
    stallStreak_ = 0;
  }
  way_ = 0;
  lastStart_ = frame_;
  if (common != nullptr) {
    fg.startCommonEvent(common->common->id);
    heldBy_ = LinePosition{-common->common->id, 0, 0};
    heldByAutorun_ = true;
  }
  if (event != nullptr) {
    event->flagged = false;
    fg.startMapEvent(event->event->id, event->page);
    heldBy_ = LinePosition{event->event->id, event->page, 0, session_.currentMapId()};
    heldByAutorun_ = event->trigger == kAutorun;
  }
  // An autorun taken again since the player could last act has ended and started again.
  holderRestarts_ = heldByAutorun_ ? holdStarts_[{heldBy_.mapId, heldBy_.eventId, heldBy_.pageId}]++ : 0;
  return true;
}

void FrameScheduler::takeRequests() {
  for (auto it = requests_.begin(); it != requests_.end();) {
    if (it->at > frame_) {
      ++it;
      continue;
    }
    EventState* found = nullptr;
    for (EventState& e : events_) {
      if (e.event->id == it->event && !e.erased) found = &e;
    }
    const bool starts = found != nullptr && found->hasList &&
                        (it->touch ? found->trigger == kHeroTouch || found->trigger == kEventTouch
                                   : found->trigger >= kActionKey && found->trigger <= kEventTouch);
    if (starts) {
      found->flagged = true;  // started events are flagged like autoruns
      it = requests_.erase(it);
    } else {
      ++it;  // kept: a later page may be one such a start runs
    }
  }
}

std::vector<std::string> FrameScheduler::unmetRequests() const {
  std::vector<std::string> unmet;
  for (const PlayRequest& r : requests_) {
    unmet.push_back(std::string(r.touch ? "touch " : "action ") + std::to_string(r.event) +
                    (r.at >= 0 ? " at frame " + std::to_string(r.at) : std::string()) +
                    " never started the event: the foreground was never idle from then on, or the event had no "
                    "page that " + (r.touch ? "a touch" : "the action key") + " starts");
  }
  return unmet;
}

void FrameScheduler::runFrame(bool preUpdate, bool foregroundOnly) {
  sceneRequested_ = false;
  if (!foregroundOnly) {
    // 1. A pending refresh; 2. parallel common events whose switch holds now.
    if (refreshPending()) refreshPages();
    for (CommonState& c : commons_) {
      if (c.common->trigger != kParallel || !ended_.empty()) continue;
      if (c.common->switchCondition && game_.switches.peek(c.common->conditionSwitch) == 0) continue;
      const InterpreterRow row{InterpreterRow::kCommon, c.common->id, 0, 0};
      if (!tick(c.slot)) {
        observe(c.slot, row, 0);
        continue;
      }
      if (c.slot.interpreter->idle()) c.slot.interpreter->startCommonEvent(c.common->id);
      runParallel(c.slot, row);
    }
    // 3. Map events: parallel pages run; autorun pages are flagged for the foreground.
    for (EventState& e : events_) {
      if (e.erased || e.page == 0 || !ended_.empty()) continue;
      if (e.trigger == kParallel && e.hasList) {
        if (!e.parallel.interpreter) e.parallel.interpreter = makeInterpreter();
        const InterpreterRow row{InterpreterRow::kMapPage, e.event->id, session_.currentMapId(), e.page};
        if (tick(e.parallel)) {
          if (e.parallel.interpreter->idle()) e.parallel.interpreter->startMapEvent(e.event->id, e.page);
          runParallel(e.parallel, row);
        } else {
          observe(e.parallel, row, 0);
        }
      }
      if (e.trigger == kAutorun && e.hasList && !e.erased) e.flagged = true;
    }
    if (preUpdate) return;
  }
  // 4. The player's side: routes go on; a touch, action or event touch only while the player
  // can act: the foreground idle, no window open and no event about to start in it (an autorun
  // flagged this frame starts before the player's turn comes round).
  if (routesLeft_ > 0) --routesLeft_;
  bool anyFlagged = false;
  for (const EventState& e : events_) anyFlagged = anyFlagged || (e.flagged && !e.erased);
  busy_ = !foreground_->interpreter->idle() || windowLeft_ > 0 || anyFlagged || readyAutorun() != nullptr;
  if (!busy_ && !foregroundOnly) {
    takeRequests();
    for (EventState& e : events_) {
      auto place = game_.party.events.find(e.event->id);
      if (!e.erased && e.trigger == kEventTouch && e.hasList && place != game_.party.events.end() &&
          place->second == std::make_pair(session_.partyX(), session_.partyY())) {
        e.flagged = true;
      }
    }
  }
  // 5. The message window.
  if (windowLeft_ > 0 && --windowLeft_ == 0) windowOwner_ = nullptr;
  // 6. The foreground, unless a parallel list's window holds it.
  const bool heldByWindow = windowOwner_ != nullptr && windowOwner_ != foreground_.get();
  static const InterpreterRow kForegroundRow{};
  if (heldByWindow) {
    if (!outcomes_.windowPausesWait && foreground_->wait > 0) --foreground_->wait;
    if (observer_ != nullptr && !foreground_->interpreter->idle()) {
      observer_->activity(kForegroundRow, foreground_->interpreter->origin(), frame_, Activity::kHeld, 0);
    }
  } else if (ended_.empty() && tick(*foreground_)) {
    int64_t budget = kFrameBudget;
    if (observer_ != nullptr) observer_->running(&kForegroundRow);
    for (;;) {
      if (foreground_->interpreter->idle() && (transfer_ || !startForeground())) break;
      // A list that ends in the frame it ran in is told of before the next one starts.
      const LinePosition origin = foreground_->interpreter->origin();
      const int64_t before = budget;
      const Ran ran = runSlot(*foreground_, budget, true);
      if (observer_ != nullptr && before > budget) {
        observer_->activity(kForegroundRow, origin, frame_, Activity::kRan, before - budget);
      }
      if (ran == Ran::kYielded || !ended_.empty()) break;
    }
    if (observer_ != nullptr) observer_->running(nullptr);
  } else {
    observe(*foreground_, kForegroundRow, 0);
  }
  // 7. A reserved transfer; one reserved in a foreground-only pass waits for the next frame, so
  // that a list of transfers cannot nest passes without end.
  if (transfer_ && ended_.empty() && !foregroundOnly) transfer();
}

void FrameScheduler::transfer() {
  const Transfer to = *transfer_;
  transfer_.reset();
  const int32_t fade = std::max(0, outcomes_.transferFrames);
  const int32_t from = session_.currentMapId();
  if (observer_ != nullptr) observer_->stillness(frame_, fade, "transfer: fade out");
  frame_ += fade;  // the screen fades out; nothing runs
  played_ += fade;
  if (to.map != session_.currentMapId()) {
    session_.enterMap(to.map);  // the old map's events go, with their interpreters
    foreground_->interpreter->leaveMap();
    loadEvents();
    if (refreshPending()) refreshPages();
  }
  session_.placeParty(to.x, to.y);
  if (observer_ != nullptr) observer_->transfer(frame_, from, to.map);
  runFrame(true, false);  // the pre-update pass
  if (observer_ != nullptr) observer_->stillness(frame_, fade, "transfer: fade in");
  frame_ += fade;         // the screen fades in
  played_ += fade;
  if (to.fromForeground) runFrame(false, true);
}

void FrameScheduler::startNewGame() {
  frame_ = 0;
  refreshPages();
  runFrame(true, false);
}

std::vector<std::string> FrameScheduler::resume(const gamefiles::SaveData& save) {
  std::vector<std::string> said;
  const gamefiles::MapUnit* map = session_.currentMap();
  const bool mapMatches = map != nullptr && save.mapSaveCounter == map->saveCounter;
  const bool databaseMatches = mapMatches && save.databaseSaveCounter == session_.database().saveCounter;
  refreshPages();
  const std::string mapWhy = map == nullptr ? "the save's map cannot be read"
                                            : "the map file was saved again after the save was written (its save "
                                              "counter is " + std::to_string(map->saveCounter) + ", the save's " +
                                                  std::to_string(save.mapSaveCounter) + ")";
  auto listsInto = [&](Slot& slot, const gamefiles::SavedInterpreter& saved, const std::string& what) {
    // A parallel list not yet started is saved as one empty list: it starts afresh.
    if (saved.lists.empty() || (saved.lists.size() == 1 && saved.lists[0].commands.size() == 0)) return;
    std::string name;
    for (const gamefiles::SavedList& list : saved.lists) {
      auto decoded = std::make_shared<gamefiles::CommandList>(list.commands);
      // Where the plugin is told its lines run: the event the save names, and its page whose
      // script is this copy; a common event's list is found by its script.
      int32_t eventId = list.eventId, pageId = 0;
      name = what;
      if (eventId > 0 && map != nullptr) {
        if (const gamefiles::MapEvent* event = map->event(eventId)) {
          for (const gamefiles::EventPage& page : event->pages) {
            if (map->bytes.compare(page.commands.offset, page.commands.length, list.bytes) == 0) pageId = page.id;
          }
        }
        name = "map event " + std::to_string(eventId) + (pageId ? ", page " + std::to_string(pageId) : "");
      } else {
        for (const gamefiles::CommonEvent& common : session_.database().commonEvents) {
          const auto& bytes = session_.database().bytes;
          if (bytes.compare(common.commands.offset, common.commands.length, list.bytes) == 0) {
            eventId = -common.id;
            name = "common event " + std::to_string(common.id);
            break;
          }
        }
      }
      slot.interpreter->resumeList(std::move(decoded), eventId, pageId, list.eventId > 0 ? list.eventId : 0,
                                   static_cast<size_t>(std::max(0, list.index)), name);
    }
    slot.wait = std::max(0, saved.waitFrames);
    said.push_back(what + ": resumed at line " + std::to_string(saved.lists.back().index + 1) + " of " +
                   name +
                   (saved.lists.size() > 1 ? " (" + std::to_string(saved.lists.size()) + " lists called)" : "") +
                   (saved.waitFrames > 0 ? ", " + std::to_string(saved.waitFrames) + " frames of its wait left" : "") +
                   (saved.messageShown ? ", its message taken as closed" : ""));
  };
  auto dropped = [&](const gamefiles::SavedInterpreter& saved, const std::string& what, const std::string& why) {
    if (!saved.lists.empty()) said.push_back(what + ": dropped, because " + why);
  };
  for (const gamefiles::SavedEvent& saved : save.events) {
    const std::string what = "map event " + std::to_string(saved.id) + "'s parallel list";
    EventState* state = nullptr;
    for (EventState& e : events_) {
      if (e.event->id == saved.id) state = &e;
    }
    if (!mapMatches || state == nullptr) {
      dropped(saved.parallel, what, state == nullptr && mapMatches ? "the map has no such event" : mapWhy);
      continue;
    }
    if (!saved.active) state->erased = true;
    if (state->trigger != kParallel) {
      dropped(saved.parallel, what, "its active page now is not a parallel one");
      continue;
    }
    state->parallel.interpreter = makeInterpreter();
    listsInto(state->parallel, saved.parallel, what);
  }
  for (const auto& [id, saved] : save.commonEvents) {
    const std::string what = "common event " + std::to_string(id) + "'s list";
    CommonState* state = nullptr;
    for (CommonState& c : commons_) {
      if (c.common->id == id && c.common->trigger == kParallel) state = &c;
    }
    if (!databaseMatches) {
      dropped(saved, what, mapMatches ? "the database was saved again after the save was written" : mapWhy);
    } else if (state == nullptr) {
      dropped(saved, what, "it is not a parallel common event now");
    } else {
      listsInto(state->slot, saved, what);
    }
  }
  if (mapMatches) {
    listsInto(*foreground_, save.foreground, "the foreground");
    if (!save.foreground.lists.empty()) {
      heldBy_ = foreground_->interpreter->origin();
      heldByAutorun_ = false;
    }
  } else {
    dropped(save.foreground, "the foreground", mapWhy);
  }
  return said;
}

void FrameScheduler::play(int64_t frames) {
  const int64_t end = frame_ + frames;
  if (!replay_) checkpoints_.clear();  // settings may have changed since: a replay must see these frames as they run
  while (frame_ < end && ended_.empty() && !stopped_) {
    if (!replay_) keepCheckpoint();
    ++frame_;
    ++played_;
    answers_.setFrame(frame_);
    if (!lastBusy_) {  // the player could act: nothing before holds the game
      answers_.forget();
      holdStarts_.clear();
      waysTaken_.clear();
      holdStart_ = frame_;
    }
    if (keyPress_) pressKey();
    watchFreezes();
    if (!ended_.empty() || stopped_) {  // a proven freeze: every later frame repeats the cycle
      --frame_;
      --played_;
      break;
    }
    runFrame(false, false);
    noteHold();
    lastBusy_ = busy_;
  }
}

}  // namespace vesk
