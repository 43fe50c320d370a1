// Trying the player's other answers: the game and its scheduler copied at checkpoints, and frames
// played again from there with one answer changed, reaching no plugin and no output.
#include <algorithm>

#include "hostsim/frame_scheduler.h"
#include "hostsim/frame_world.h"

namespace vesk {

namespace {
// A checkpoint every so many frames: a replay starts from the last one before the answer it
// changes, so it plays at most this many frames more than the hold itself.
constexpr int64_t kCheckpointEvery = 120;
// Checkpoints kept while the player cannot act; past it every other one goes, the oldest (from
// before the hold) stays.
constexpr size_t kMaxCheckpoints = 24;

}  // namespace

FrameScheduler::FrameScheduler(const FrameScheduler& from, World& world)
    : session_(*world.session), game_(world.game), engine_(*world.engine), host_(world.host),
      outcomes_(world.outcomes), options_(from.options_), limits_(from.limits_), foreground_(std::make_unique<Slot>()),
      freezes_(from.options_.freeze) {
  auto copySlot = [&](const Slot& source, Slot& into) {
    into.wait = source.wait;
    into.key = source.key;
    into.waiting = source.waiting;
    if (source.interpreter) {
      into.interpreter = source.interpreter->clone(session_, game_, engine_, host_, outcomes_);
      into.interpreter->setAnswers(&answers_);
    }
    if (from.windowOwner_ == &source) windowOwner_ = &into;
  };
  copySlot(*from.foreground_, *foreground_);
  commons_.resize(from.commons_.size());
  for (size_t i = 0; i < commons_.size(); ++i) {
    commons_[i].common = from.commons_[i].common;  // the database is shared
    copySlot(from.commons_[i].slot, commons_[i].slot);
  }
  events_.resize(from.events_.size());
  for (size_t i = 0; i < events_.size(); ++i) {
    const EventState& source = from.events_[i];
    EventState& into = events_[i];
    into.event = source.event;  // the map is shared until this copy enters another
    into.page = source.page;
    into.trigger = source.trigger;
    into.hasList = source.hasList;
    into.erased = source.erased;
    into.flagged = source.flagged;
    copySlot(source.parallel, into.parallel);
  }
  seenWrites_ = from.seenWrites_;
  conditionSwitches_ = from.conditionSwitches_;
  conditionVariables_ = from.conditionVariables_;
  game_.switches.setWatched(&conditionSwitches_);
  game_.variables.setWatched(&conditionVariables_);
  game_.switches.setWriteLog(nullptr);
  game_.variables.setWriteLog(nullptr);
  frame_ = from.frame_;
  played_ = from.played_;
  windowLeft_ = from.windowLeft_;
  routesLeft_ = from.routesLeft_;
  sceneRequested_ = from.sceneRequested_;
  transfer_ = from.transfer_;
  requests_ = from.requests_;
  anyAutorun_ = from.anyAutorun_;
  heldBy_ = from.heldBy_;
  heldByAutorun_ = from.heldByAutorun_;
  lastStart_ = from.lastStart_;
  busy_ = from.busy_;
  lastBusy_ = from.lastBusy_;
  holdStarts_ = from.holdStarts_;
  holderRestarts_ = from.holderRestarts_;
  way_ = from.way_;
  waysTaken_ = from.waysTaken_;
  spinsReported_ = from.spinsReported_;
  ended_ = from.ended_;
  stopped_ = from.stopped_;
  answers_.continueFrom(from.answers_.taken());
  holdStart_ = from.holdStart_;
  replay_ = true;
}

std::unique_ptr<FrameScheduler::World> FrameScheduler::fork() const {
  auto world = std::make_unique<World>();
  world->game.switches = game_.switches;
  world->game.variables = game_.variables;
  world->game.party = game_.party;
  world->game.heroes = game_.heroes;  // names lines may have changed, which branches read
  world->session = std::make_unique<GameSession>(session_, world->game);
  world->engine = std::make_unique<EngineCommands>(engine_, world->game);
  world->outcomes = outcomes_;
  world->scheduler.reset(new FrameScheduler(*this, *world));
  return world;
}

void FrameScheduler::keepCheckpoint() {
  const int64_t next = frame_ + 1;  // a checkpoint holds the state at the start of this frame
  if (!lastBusy_ && !checkpoints_.empty()) {
    // The player could act: no hold reaches back past the newest checkpoint.
    checkpoints_.erase(checkpoints_.begin(), checkpoints_.end() - 1);
  }
  if (!checkpoints_.empty() && next - checkpoints_.back()->scheduler->frame_ - 1 < kCheckpointEvery) return;
  if (checkpoints_.size() >= kMaxCheckpoints) {
    std::deque<std::unique_ptr<World>> thinned;
    for (size_t i = 0; i < checkpoints_.size(); ++i) {
      if (i == 0 || i % 2 == 1) thinned.push_back(std::move(checkpoints_[i]));
    }
    checkpoints_.swap(thinned);
  }
  checkpoints_.push_back(fork());
}

void FrameScheduler::pressKey() {
  auto press = [&](Slot& slot) {
    if (!keyPress_ || !slot.key || slot.wait != LineEffect::kForever) return;
    if (slot.key->list.get() != keyPress_->list || slot.key->line != keyPress_->line) return;
    game_.variables.write(slot.key->list->parameter(slot.key->line, 0), keyPress_->value);
    slot.wait = 0;  // the key came: the list goes on this frame
    slot.key.reset();
    keyPress_.reset();
  };
  press(*foreground_);
  for (CommonState& c : commons_) press(c.slot);
  for (EventState& e : events_) press(e.parallel);
}

FrameScheduler::Tried FrameScheduler::tryAnswers() {
  Tried tried;
  if (replay_) return tried;
  // The answers taken since the player could last act, and the key inputs that wait now for a
  // key nobody pressed (pressed in a replay from its first frame on).
  std::vector<TakenAnswer> answers = answers_.kept();
  constexpr uint64_t kPending = UINT64_MAX;
  auto pending = [&](const Slot& slot) {
    if (!slot.key || slot.wait != LineEffect::kForever) return;
    for (const TakenAnswer& a : answers) {
      if (a.list.get() == slot.key->list.get() && a.line == slot.key->line && a.index == kPending) return;
    }
    answers.push_back(TakenAnswer{kPending, holdStart_, AnswerKind::kKey, slot.key->at, slot.key->list, slot.key->line, 0});
  };
  for (const CommonState& c : commons_) pending(c.slot);
  for (const EventState& e : events_) pending(e.parallel);
  if (answers.empty()) return tried;
  // The values a line of the game compares variables with: what a number or a key may be meant to match.
  ComparedValues compared;
  for (const gamefiles::CommonEvent& common : session_.database().commonEvents) {
    compared.addBranches(session_.database().commands(common));
  }
  if (const gamefiles::MapUnit* map = session_.loadedMap()) {
    for (const gamefiles::MapEvent& event : map->events) {
      for (const gamefiles::EventPage& page : event.pages) {
        if (page.conditions.flags & gamefiles::PageConditions::kVariable) {
          compared.add(page.conditions.variable, page.conditions.value, page.conditions.comparison);
        }
        compared.addBranches(map->commands(page));
      }
    }
  }
  for (const TakenAnswer& taken : answers) {
    // The newest checkpoint from before the frame the answer was taken in.
    const World* base = nullptr;
    for (const auto& checkpoint : checkpoints_) {
      if (taken.index == kPending || checkpoint->scheduler->frame_ + 1 <= taken.frame) base = checkpoint.get();
    }
    if (base == nullptr) continue;
    for (const Alternative& alternative : alternativesOf(taken, compared)) {
      if (tried.replays == options_.maxReplays) {
        tried.cut = true;
        return tried;
      }
      ++tried.replays;
      // Said once per line: "option 2 'Talk' and option 3 'Wait' at map event 1, page 1, line 2".
      const std::string where = " at " + listName(taken.at) + ", line " + std::to_string(taken.at.lineId + 1);
      if (!tried.tried.empty() && tried.lastWhere == where) {
        tried.tried.back().push_back(alternative.words);
      } else {
        tried.tried.push_back({alternative.words});
        tried.wheres.push_back(where);
        tried.lastWhere = where;
      }
      std::unique_ptr<World> world = base->scheduler->fork();
      FrameScheduler& replay = *world->scheduler;
      if (taken.index == kPending) {
        replay.keyPress_ = KeyPress{taken.list.get(), taken.line, alternative.value};
      } else {
        replay.answers_.setOverride(taken.index, alternative.value, alternative.name);
      }
      const int64_t end = taken.frame + options_.stallFrames;
      bool out = false;
      while (!out && replay.frame_ < end && replay.ended_.empty() && !replay.stopped_) {
        replay.play(1);
        out = replay.frame_ > taken.frame && !replay.busy_;
      }
      // A game that ends there (game over, title, exit) leaves the hold too; a freeze does not.
      out = out || (replay.ended_.rfind("the game froze", 0) != 0 && !replay.ended_.empty());
      if (out) {
        tried.found = true;
        tried.answer = taken;
        tried.words = alternative.words;
        return tried;
      }
    }
  }
  return tried;
}

bool FrameScheduler::answered(const Tried& tried, int64_t holdFrame, std::string& message) {
  if (tried.found) {
    const char* verb = tried.answer.kind == AnswerKind::kChoice ? " is chosen"
                       : tried.answer.kind == AnswerKind::kKey  ? " is pressed"
                                                                : " is entered";
    notes_.push_back(PlayNote{frame_, true, tried.answer.at,
                              "the hold at frame " + std::to_string(holdFrame) + " ends when " + tried.words + verb +
                                  " at ",
                              ""});
    return true;
  }
  if (tried.replays == 0) return false;
  auto joined = [](const std::vector<std::string>& parts, const char* comma, const char* last) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : i + 1 == parts.size() ? last : comma) + parts[i];
    return text;
  };
  std::vector<std::string> lines;
  for (size_t i = 0; i < tried.tried.size(); ++i) lines.push_back(joined(tried.tried[i], ", ", " and ") + tried.wheres[i]);
  message += "; whatever the player answers: vesk-sim tried " + joined(lines, "; ", "; and ");
  if (tried.cut) message += ", and no more (" + std::to_string(options_.maxReplays) + " replays at most)";
  return false;
}

}  // namespace vesk
