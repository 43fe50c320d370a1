// What the frames show: the state compared across frames (freezes), autoruns that hold the
// foreground for long (stalls), and how each is told in the author's terms.
#include <algorithm>

#include "hostsim/frame_scheduler.h"

namespace vesk {

namespace {
// Watches a running game for holds that keep the player from acting, and words each one with its
// cause. The play loop calls watchFreezes before a frame runs, to compare the state with earlier
// ones, and noteHold after it, to count the frames lost to restarting autoruns. Both can ask
// holdingConditions why an autorun stays active, then have tryAnswers replay the hold with other
// player answers. If one of those gets out, a note takes the place of the finding. A freeze ends
// the play, while a stall lets it run on.
const char* const kComparisons[] = {"=", ">=", "<=", ">", "<", "!="};

std::string named(const char* kind, int32_t id, const gamefiles::NameTable& names) {
  std::string text = std::string(kind) + " " + std::to_string(id);
  const std::optional<std::string_view> name = names.find(id);
  if (name && !name->empty()) text.append(" '").append(*name).append("'");
  return text;
}

// The number indexes kComparisons, so 1 gives ">=" and 5 gives "!="; the bound must change with
// the table. Other values become "?".
std::string comparison(int32_t how) { return how >= 0 && how <= 5 ? kComparisons[how] : "?"; }
}  // namespace

// The sign of eventId picks the kind of list: -7 is common event 7, 12 is map event 12, and 0 is a
// saved list tied to neither.
std::string FrameScheduler::listName(const LinePosition& at) const {
  if (at.eventId < 0) {
    const gamefiles::CommonEvent* common = session_.database().commonEvent(-at.eventId);
    return named("common event", -at.eventId, {}) + (common && !common->name.empty() ? " '" + common->name + "'" : "");
  }
  if (at.eventId == 0) return "a list the save held";
  // The list's own map: after a transfer, the event of that number here is another one.
  const int32_t map = at.mapId != 0 ? at.mapId : session_.currentMapId();
  std::string text = "map event " + std::to_string(at.eventId);
  auto found = eventNames_.find({map, at.eventId});
  if (found != eventNames_.end() && !found->second.empty()) text += " '" + found->second + "'";
  if (at.pageId > 0) text += ", page " + std::to_string(at.pageId);
  if (map != session_.currentMapId()) text += " of map " + std::to_string(map);
  return text;
}

void FrameScheduler::report(const char* kind, const LinePosition& at, bool hasLine, int64_t cycle, std::string message) {
  findings_.push_back(Finding{kind, frame_, at, hasLine, cycle, std::move(message)});
}

// Returns the reasons in words and appends the ids of the switches and variables behind them to
// the two lists, which noteHold looks up in its write logs. Both pointers must be valid.
std::string FrameScheduler::holdingConditions(const LinePosition& origin, std::vector<int32_t>* switches,
                                              std::vector<int32_t>* variables) const {
  const gamefiles::Database& db = session_.database();
  std::vector<std::string> parts;
  if (origin.eventId < 0) {
    const gamefiles::CommonEvent* common = db.commonEvent(-origin.eventId);
    if (common == nullptr || !common->switchCondition) return "it has no condition switch, so nothing stops it";
    switches->push_back(common->conditionSwitch);
    return named("switch", common->conditionSwitch, db.switches) + " stays ON";
  }
  const EventState* state = nullptr;
  for (const EventState& e : events_) {
    if (e.event->id == origin.eventId) state = &e;
  }
  // Event numbers repeat from map to map, so a match in events_ counts only on the origin's own
  // map; map 0 names no map and passes.
  if (state == nullptr || (origin.mapId != 0 && origin.mapId != session_.currentMapId())) {
    return "its event is no longer on the map";
  }
  using Flag = gamefiles::PageConditions;
  for (const gamefiles::EventPage& page : state->event->pages) {
    const gamefiles::PageConditions& c = page.conditions;
    if (page.id == origin.pageId) {
      for (int32_t which : {Flag::kSwitchA, Flag::kSwitchB}) {
        if (!(c.flags & which)) continue;
        const int32_t id = which == Flag::kSwitchA ? c.switchA : c.switchB;
        switches->push_back(id);
        parts.push_back(named("switch", id, db.switches) + " stays ON");
      }
      if (c.flags & Flag::kVariable) {
        variables->push_back(c.variable);
        parts.push_back(named("variable", c.variable, db.variables) + " stays " + comparison(c.comparison) + " " +
                        std::to_string(c.value));
      }
      // These add words but no id, so a page held by them alone leaves both lists empty and
      // noteHold says nothing about writes.
      if (c.flags & (Flag::kItem | Flag::kHero | Flag::kTimer | Flag::kTimer2)) {
        parts.push_back("its item, hero or timer condition is taken as holding (condition=true)");
      }
    } else if (page.id > origin.pageId) {  // a later page would take over if its conditions held
      for (int32_t which : {Flag::kSwitchA, Flag::kSwitchB}) {
        if (!(c.flags & which)) continue;
        const int32_t id = which == Flag::kSwitchA ? c.switchA : c.switchB;
        if (game_.switches.peek(id) != 0) continue;
        switches->push_back(id);
        parts.push_back(named("switch", id, db.switches) + " stays OFF (page " + std::to_string(page.id) +
                        " needs it ON)");
      }
      // Only a failing comparison blocks the later page. If page 3 needs variable 5 >= 10 and it
      // holds 4, the text is "variable 5 stays 4 (page 3 needs >= 10)", with any name after the
      // number.
      if ((c.flags & Flag::kVariable) && !gamefiles::compareBy(game_.variables.peek(c.variable), c.value, c.comparison)) {
        variables->push_back(c.variable);
        parts.push_back(named("variable", c.variable, db.variables) + " stays " +
                        std::to_string(game_.variables.peek(c.variable)) + " (page " + std::to_string(page.id) +
                        " needs " + comparison(c.comparison) + " " + std::to_string(c.value) + ")");
      }
    }
  }
  if (parts.empty()) {
    return "page " + std::to_string(origin.pageId) +
           " has no condition and no later page can take over: only erasing the event or leaving the map ends it";
  }
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text;
}

// Packs the state that freezes are judged by into one byte string, in a fixed order. The frame
// number is left out, as it would make every state unique. New state that decides later frames
// belongs here too, or differing states would compare equal.
std::string FrameScheduler::snapshot() const {
  std::string state;
  state.reserve(snapshotBytes_);  // states of one game keep their size: one allocation
  // Copies raw bytes, so pass plain values only: pointers or struct padding could differ between
  // equal states.
  auto put = [&state](const auto& value) { state.append(reinterpret_cast<const char*>(&value), sizeof value); };
  game_.switches.appendState(state);
  game_.variables.appendState(state);
  engine_.appendRandomState(state);
  put(session_.currentMapId());
  put(session_.partyX());
  put(session_.partyY());
  auto slot = [&](const Slot& s) {
    put(s.wait);
    put(static_cast<bool>(s.interpreter));
    if (s.interpreter) s.interpreter->appendState(state);
    put(windowOwner_ == &s);
  };
  slot(*foreground_);
  for (const CommonState& c : commons_) slot(c.slot);
  for (const EventState& e : events_) {
    put(e.page);
    put(e.erased);
    put(e.flagged);
    slot(e.parallel);
  }
  put(windowLeft_);
  put(routesLeft_);
  snapshotBytes_ = state.size();
  return state;
}

// Runs before anything in frame_ is played. When the detector knows the state from an earlier
// frame, the distance is the cycle: a state from frame 100 met again at frame 160 repeats every 60
// frames.
void FrameScheduler::watchFreezes() {
  // Once the player could act, returning to an older state proves no hold, so the older states are
  // dropped.
  if (!lastBusy_) freezes_.reset();
  if (foreground_->wait == LineEffect::kForever) return;  // told once as an endless wait
  // Only a frame the player may not be able to act in can start a cycle; a request still to be
  // taken makes the future depend on the frame number itself.
  const bool candidate = lastBusy_ || !foreground_->interpreter->idle() || anyAutorun_ || windowLeft_ > 0;
  if (!candidate || !requests_.empty()) return;
  const std::optional<int64_t> earlier = freezes_.see(frame_, snapshot());
  if (!earlier) return;
  std::vector<int32_t> switches, variables;
  const int64_t cycle = frame_ - *earlier;
  std::string message = "from frame " + std::to_string(*earlier) + " the game repeats itself every " +
                        std::to_string(cycle) + (cycle == 1 ? " frame" : " frames") +
                        " and the player can never act again: " + listName(heldBy_) + " holds the foreground";
  // States are taken before their frame runs, so a start in the earlier frame itself belongs to
  // the cycle: from 100 to 103, starts in frames 100 to 102 count.
  const bool restarting = lastStart_ >= *earlier;
  if (!restarting && !foreground_->interpreter->idle()) {
    // A list that never ends: its own lines hold the game, whatever its page's conditions.
    message += " and never ends (it is at " + foreground_->interpreter->whereNow() + ")";
  } else if (restarting && heldByAutorun_) {
    message += ", starting again and again; it stays active because " + holdingConditions(heldBy_, &switches, &variables);
  } else if (windowLeft_ > 0) {
    message += "; a message window stays open";
  }
  if (answered(tryAnswers(), holdStart_, message)) {
    // answered stamps the note with frame_, which has not run; play steps frame_ back only after
    // this returns.
    notes_.back().frame = frame_ - 1;  // the last frame played
    ended_ = "the play stops at frame " + std::to_string(frame_ - 1) +
             ": with the answers it gives, every later frame would repeat the frames before it";
    return;
  }
  findings_.push_back(Finding{"freeze", *earlier, heldBy_, false, cycle, std::move(message)});
  // tryAnswers recognises a freeze by the opening words "the game froze"; with other words a
  // frozen replay would count as a way out of the hold.
  ended_ = "the game froze at frame " + std::to_string(*earlier) + ": every later frame repeats its cycle";
}

// Relies on busy_ as the frame just played left it. startForeground also sets the streak back to 0
// when a run takes a new way, but stallReported_ stays set then, so one hold is not reported
// twice.
void FrameScheduler::noteHold() {
  if (!busy_ || foreground_->wait == LineEffect::kForever) {
    if (stallStreak_ > 0) {
      game_.switches.setWriteLog(nullptr);
      game_.variables.setWriteLog(nullptr);
    }
    stallStreak_ = 0;
    stallReported_ = false;
    return;
  }
  // Only an autorun that has ended and started again stalls the game: one that runs once, however
  // long, is a cutscene, and so is one whose every run takes a new way (its phases); the count
  // starts again when a run does.
  if (!heldByAutorun_ || holderRestarts_ == 0) return;
  // The first counted frame has already run when the logs are attached, so they hold writes from
  // the next frame on.
  if (stallStreak_++ == 0) {
    writtenSwitches_.clear();
    writtenVariables_.clear();
    game_.switches.setWriteLog(&writtenSwitches_);
    game_.variables.setWriteLog(&writtenVariables_);
  }
  if (stallStreak_ < options_.stallFrames || stallReported_ || !ended_.empty()) return;
  // Set before the replays: a hold that some answer ends returns without a finding, and would
  // otherwise be replayed after every further frame.
  stallReported_ = true;
  std::vector<int32_t> switches, variables;
  const std::string conditions = holdingConditions(heldBy_, &switches, &variables);
  std::vector<std::string> written;
  for (int32_t id : switches) {
    if (writtenSwitches_.count(id)) written.push_back("switch " + std::to_string(id));
  }
  for (int32_t id : variables) {
    if (writtenVariables_.count(id)) written.push_back("variable " + std::to_string(id));
  }
  std::string wrote;
  if (switches.empty() && variables.empty()) {
    wrote = "";
  } else if (written.empty()) {
    wrote = "; no line that ran in those frames wrote any of them";
  } else {
    wrote = "; lines in those frames wrote";
    for (size_t i = 0; i < written.size(); ++i) wrote += (i ? ", " : " ") + written[i];
    wrote += ", but the page stayed active";
  }
  std::string message = "autoruns that end and start again, without taking a new way through their lines, have held the "
                        "foreground for " +
                        std::to_string(stallStreak_) + " frames and the player cannot act: " + listName(heldBy_) +
                        " has started again " + std::to_string(holderRestarts_) +
                        (holderRestarts_ == 1 ? " time" : " times") + " and stays active because " + conditions + wrote +
                        " (the state keeps changing, so this is not proven to last for ever)";
  // Must come before the message is moved, because a failed search appends the answers it tried to
  // it.
  if (answered(tryAnswers(), holdStart_, message)) return;
  report("stall", heldBy_, false, 0, std::move(message));
}

}  // namespace vesk
