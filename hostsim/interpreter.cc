// The engine's control flow over one command list and the lists it calls.
#include "hostsim/interpreter.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "catalogue/catalogue.h"
#include "gamefiles/move_route.h"

namespace vesk {

namespace {

using gamefiles::CommandList;
// Runs event scripts line by line over a stack of frames, one for each list in progress, the
// innermost last. step() executes one line of the top frame, sets where that frame goes on and
// returns a LineEffect saying what the line asks of the engine's frames. A call pushes a frame and
// a finished list pops its own. runCommonEvent and runMapEvent step until the stack is empty,
// while the start methods and resumeList just push and leave the stepping to their caller. What
// the player or an unmodelled scene would decide comes from outcomes_ or answers_, and errors that
// end the run leave as InterpreterStop.
constexpr size_t kNone = std::numeric_limits<size_t>::max();
// Stands in a call for the event whose script is running; call() replaces it with the caller's own
// event ID.
constexpr int32_t kThisEvent = 10005;

using namespace catalogue;  // NOLINT(google-build-using-namespace): the codes read as the table names them

// A command whose body is chosen among handlers that follow it at its indent: battles, shops, inns.
struct HandlerBlock {
  // The codes from firstHandler through end form one run, and handler firstHandler + i belongs to
  // outcomes[i]. handlerBlockOf() and step() both count on this order.
  int32_t open, firstHandler, end;
  const char* what;
  const char* outcomes[3];
};
constexpr HandlerBlock kHandlerBlocks[] = {
    {kBattle, kVictoryBranch, kBattleEnd, "battle", {"victory", "escape", "defeat"}},
    {kShop, kTransactionBranch, kShopEnd, "shop", {"a transaction", "no transaction", ""}},
    {kInn, kStayBranch, kInnEnd, "inn", {"stayed", "did not stay", ""}},
};

const HandlerBlock* handlerBlockOf(int32_t code) {
  for (const HandlerBlock& b : kHandlerBlocks) {
    if (code == b.open || (code >= b.firstHandler && code <= b.end)) return &b;
  }
  return nullptr;
}

using gamefiles::compareBy;

// The skip rule: from `from` on, pass every line deeper than `indent` and stop at the first whose
// code is wanted and whose indent is not deeper. Nothing found: the list's end.
size_t skipTo(const CommandList& list, size_t from, int32_t indent, std::initializer_list<int32_t> wanted) {
  for (size_t i = from; i < list.size(); ++i) {
    // A false branch at indent 1 thus passes the else of a branch nested at indent 2 and stops at
    // its own.
    if (list.indent(i) > indent) continue;
    if (std::find(wanted.begin(), wanted.end(), list.code(i)) != wanted.end()) return i;
  }
  return list.size();
}

// Lines count from 0 inside and from 1 in messages.
std::string displayLine(size_t line) { return "line " + std::to_string(line + 1); }

size_t choiceCount(const CommandList& list, size_t line) {
  size_t count = 0;
  // Index 4 is the cancel branch, which is not an option the player sees, so it takes no line of
  // the message box.
  for (const ChoiceOption& option : choiceOptions(list, line)) count += option.index < 4 ? 1 : 0;
  return count;
}

}  // namespace

// The whole state of one list in progress. The list itself is shared and the rest are plain
// values, so copying a frame is enough for a clone to go on by itself.
struct Interpreter::Frame {
  std::shared_ptr<const CommandList> list;
  // Common events carry their ID negated and page 0: common event 3 is (-3, 0). Map events and
  // common events can therefore share one script cache and one set of assumed lines.
  int32_t eventId = 0, pageId = 0;
  int32_t thisEvent = 0;  // the map event "this event" names; 0 in a common event
  int32_t mapId = 0;      // the map a map event's list came from
  bool leftMap = false;   // the party has left that map since
  std::string name;       // "common event 3", "map event 5, page 2"
  // The next line to execute. The list's size is a valid value: it stands for the end-of-list
  // line, which step() still counts before it pops the frame.
  size_t index = 0;
  size_t elseEntered = kNone;  // a 22010 reached by a false branch opens its else part
  size_t loopStart = kNone;    // where the last backward jump went: the loop the run is in
  // One entry per indent, so a nested choice leaves the outer one's pick alone, and a later choice
  // at the same indent overwrites the earlier.
  std::vector<std::pair<int32_t, int32_t>> picks;  // (indent, chosen option or handler code)

  LinePosition at(size_t line) const {
    // resumeList sets mapId for common events too, so the map is reported just for positive event
    // IDs.
    return LinePosition{eventId, pageId, static_cast<int32_t>(line), eventId > 0 ? mapId : 0, leftMap};
  }
  void pick(int32_t indent, int32_t chosen) {
    for (auto& p : picks) {
      if (p.first == indent) {
        p.second = chosen;
        return;
      }
    }
    picks.emplace_back(indent, chosen);
  }
  int32_t picked(int32_t indent) const {
    for (const auto& p : picks) {
      if (p.first == indent) return p.second;
    }
    // A handler line reached with nothing picked at its indent does not match and is skipped.
    return -1;
  }
};

Interpreter::Interpreter(GameSession& session, StandInGame& game, EngineCommands& engine, InterpreterHost& host,
                         const Outcomes& outcomes, InterpreterLimits limits)
    : session_(session), game_(game), engine_(engine), host_(host), outcomes_(outcomes), limits_(limits) {}

Interpreter::~Interpreter() = default;

template <typename Decode>
std::shared_ptr<const CommandList> Interpreter::script(int32_t eventId, int32_t pageId, Decode decode) {
  // A list called in a loop is decoded once: the map cannot change during a run.
  auto& cached = scripts_[{eventId, pageId}];
  // `cached` refers to the entry in the map, so this also stores the list for later calls. If
  // decode() throws, the entry stays null and the next call tries again.
  if (!cached) cached = std::make_shared<const CommandList>(decode());
  return cached;
}

// Tells the host once per line that a result was assumed, so a line inside a loop does not repeat
// its message on each pass.
void Interpreter::assume(const Frame& frame, size_t line, const std::string& what) {
  // Event 5, page 2 becomes 5002 and common event 3 becomes -3000; the keys stay apart as long as
  // page IDs are below 1000.
  const int64_t key = static_cast<int64_t>(frame.eventId) * 1000 + frame.pageId;
  for (const auto& seen : assumedLines_) {
    if (seen.first == key && seen.second == static_cast<int64_t>(line)) return;
  }
  // Past 10000 remembered lines the memory stops growing, and a further line is reported each time
  // it runs.
  if (assumedLines_.size() < 10000) assumedLines_.emplace_back(key, static_cast<int64_t>(line));
  host_.assumed(frame.at(line), what);
}

// Does not return: callers use the pointer they have just tested without an else.
void Interpreter::stop(const Frame& frame, size_t line, const std::string& why) {
  throw InterpreterStop(frame.at(line), frame.name + ", " + displayLine(line) + ": " + why);
}

bool Interpreter::branchHolds(Frame& frame, size_t line) {
  const CommandList& list = *frame.list;
  auto p = [&](size_t i) { return list.parameter(line, i); };
  switch (p(0)) {
    // p2 at 0 asks for ON, anything else for OFF: a switch that is ON with p2 at 1 compares true
    // with false, and the branch fails.
    case 0: return (game_.switches.peek(p(1)) != 0) == (p(2) == 0);
    // p2 tells whether p3 is the constant itself or the ID of a second variable.
    case 1: return compareBy(game_.variables.peek(p(1)), p(2) == 0 ? p(3) : game_.variables.peek(p(3)), p(4));
    case 11: return false;  // a kind only a newer release than this one knows
    // p2 at 0 asks for at least p1, otherwise for at most p1; exactly p1 satisfies both.
    case 3: return p(2) == 0 ? game_.party.money >= p(1) : game_.party.money <= p(1);
    case 4:
      // Held is known; equipped is not: only an item held decides the branch for certain.
      if (game_.party.held(p(1)) > 0) return p(2) == 0;
      break;
    case 5:
      // Where the save did not tell the members, membership stays an assumption.
      if (p(2) == 0 && game_.party.membersKnown) return game_.party.inParty(p(1));
      if (p(2) == 1 && game_.party.nameKnown(p(1))) return game_.heroNameOf(p(1)) == list.text(line);
      break;
    default: break;
  }
  static const char* const kKinds[] = {"", "", "a timer", "money", "an item", "a hero", "a character's facing",
                                       "a vehicle", "the action key", "the music", "timer 2"};
  const int32_t kind = p(0);
  // Kinds 0 and 1 have returned above, so their empty names are not used; kinds outside the table
  // are given by number.
  const std::string what = kind >= 2 && kind <= 10 ? kKinds[kind] : "a condition of kind " + std::to_string(kind);
  assume(frame, line,
         "a conditional branch on " + what + ", which vesk-sim does not model: it takes the " +
             (outcomes_.condition ? "branch (condition=true)" : "else path (condition=false)"));
  return outcomes_.condition;
}

// Tries the pages from last to first and returns the first whose conditions all hold, so a later
// page wins over an earlier one. Returns 0 when none holds.
int32_t Interpreter::activePage(const gamefiles::MapEvent& event) {
  for (auto page = event.pages.rbegin(); page != event.pages.rend(); ++page) {
    const gamefiles::PageConditions& c = page->conditions;
    using Flag = gamefiles::PageConditions;
    bool holds = true;
    if (c.flags & Flag::kSwitchA) holds = holds && game_.switches.peek(c.switchA) != 0;
    if (c.flags & Flag::kSwitchB) holds = holds && game_.switches.peek(c.switchB) != 0;
    // A comparison code outside 0 to 5 leaves the variable condition out, as if it were not set.
    if ((c.flags & Flag::kVariable) && c.comparison >= 0 && c.comparison <= 5) {
      holds = holds && compareBy(game_.variables.peek(c.variable), c.value, c.comparison);
    }
    // An item held and a known party decide their conditions; equipment and timers are not modelled.
    int32_t unknown = c.flags & (Flag::kItem | Flag::kHero | Flag::kTimer | Flag::kTimer2);
    // Flags that the state can decide are taken out of `unknown`. An item that is not held keeps
    // its flag, since it may be equipped.
    if ((unknown & Flag::kItem) && game_.party.held(c.item) > 0) unknown &= ~Flag::kItem;
    if ((unknown & Flag::kHero) && game_.party.membersKnown) {
      unknown &= ~Flag::kHero;
      holds = holds && game_.party.inParty(c.hero);
    }
    if (unknown != 0) {
      // No frame exists yet while a page is being chosen, so this goes straight to the host,
      // without assume()'s check for repeats.
      host_.assumed(LinePosition{event.id, page->id, 0},
                    "page " + std::to_string(page->id) + " has an item, hero or timer condition, which vesk-sim does "
                    "not model: taken as " + (outcomes_.condition ? "holding (condition=true)" : "not holding (condition=false)"));
      // The setting can fail a page but cannot rescue it: with condition=true a switch that is OFF
      // still rules the page out.
      holds = holds && outcomes_.condition;
    }
    if (holds) return page->id;
  }
  return 0;
}

// Leaves thisEvent at 0, since a common event has no map event of its own. An unknown ID throws
// before a frame exists, so the position is built by hand.
Interpreter::Frame Interpreter::commonEventFrame(int32_t id) {
  const gamefiles::CommonEvent* common = session_.database().commonEvent(id);
  if (common == nullptr) throw InterpreterStop(LinePosition{-id, 0, 0}, "there is no common event " + std::to_string(id));
  Frame frame;
  frame.list = script(-id, 0, [&] { return session_.database().commands(*common); });
  frame.eventId = -id;
  frame.name = "common event " + std::to_string(id);
  return frame;
}

Interpreter::Frame Interpreter::mapEventFrame(int32_t eventId, int32_t page) {
  const gamefiles::MapUnit* map = session_.currentMap();
  const gamefiles::MapEvent* event = map ? map->event(eventId) : nullptr;
  const std::string mapName = "map " + std::to_string(session_.currentMapId());
  if (event == nullptr) throw InterpreterStop(LinePosition{eventId, page, 0}, mapName + " has no event " + std::to_string(eventId));
  // Page 0 asks for the page whose conditions hold at this moment; if it is still 0 afterwards,
  // the event has no script to run.
  if (page == 0) page = activePage(*event);
  if (page == 0) {
    throw InterpreterStop(LinePosition{eventId, 0, 0}, "no page of event " + std::to_string(eventId) + " on " + mapName +
                                                           " has its conditions met, so it has no script to run");
  }
  const gamefiles::EventPage* found = event->page(page);
  if (found == nullptr) {
    throw InterpreterStop(LinePosition{eventId, page, 0}, "event " + std::to_string(eventId) + " on " + mapName +
                                                              " has no page " + std::to_string(page));
  }
  Frame frame;
  frame.list = script(eventId, page, [&] { return map->commands(*found); });
  frame.eventId = eventId;
  frame.pageId = page;
  frame.thisEvent = eventId;
  frame.mapId = session_.currentMapId();
  frame.name = "map event " + std::to_string(eventId) + ", page " + std::to_string(page);
  return frame;
}

void Interpreter::runCommonEvent(int32_t id) { runToEnd(commonEventFrame(id)); }

void Interpreter::runMapEvent(int32_t eventId, int32_t page) { runToEnd(mapEventFrame(eventId, page)); }

// Pushes onto whatever is there, so a list already on the stack waits until this one ends; the run
// methods clear the stack first.
void Interpreter::startCommonEvent(int32_t id) { stack_.push_back(commonEventFrame(id)); }

void Interpreter::startMapEvent(int32_t eventId, int32_t page) { stack_.push_back(mapEventFrame(eventId, page)); }

// Puts a list back at a given line, for instance one a save was holding. Each call goes on top of
// the last, so a chain of calls must be resumed from its outermost list inwards.
void Interpreter::resumeList(std::shared_ptr<const CommandList> list, int32_t eventId, int32_t pageId,
                             int32_t thisEvent, size_t index, const std::string& name) {
  Frame frame;
  frame.list = std::move(list);
  frame.eventId = eventId;
  frame.pageId = pageId;
  frame.thisEvent = thisEvent;
  frame.mapId = session_.currentMapId();
  // An index past the end is brought back to the list's size, so the frame just ends at its next
  // step.
  frame.index = std::min(index, frame.list->size());
  frame.name = name;
  stack_.push_back(std::move(frame));
}

bool Interpreter::idle() const { return stack_.empty(); }

std::shared_ptr<const CommandList> Interpreter::topList() const { return stack_.empty() ? nullptr : stack_.back().list; }

// Needs a stack that is not empty. Returns 0 when the end-of-list line comes next.
int32_t Interpreter::nextCode() const {
  const Frame& frame = stack_.back();
  return frame.index < frame.list->size() ? frame.list->code(frame.index) : 0;
}

LinePosition Interpreter::position() const { return stack_.empty() ? LinePosition{} : stack_.back().at(stack_.back().index); }

// The bottom frame is the script that was started, while position() tells of the innermost. During
// a call its index already stands on the line after the call.
LinePosition Interpreter::origin() const { return stack_.empty() ? LinePosition{} : stack_.front().at(stack_.front().index); }

std::string Interpreter::whereNow() const {
  if (stack_.empty()) return "";
  const Frame& frame = stack_.back();
  std::string where = frame.name + ", " + displayLine(frame.index);
  // loopStart is set by the last jump backwards and is not cleared when the loop is left.
  if (frame.loopStart != kNone) where += ", in the loop that goes back to " + displayLine(frame.loopStart);
  return where;
}

// For when the party goes to another map while scripts are running. The lists on the stack run on,
// because each frame holds its own reference, but "this event" no longer names anything.
void Interpreter::leaveMap() {
  for (Frame& frame : stack_) {
    frame.thisEvent = 0;
    frame.leftMap = frame.eventId > 0;
  }
  // Event 5, page 1 of the next map is a different script under the same key, so lists with
  // positive IDs are dropped. Common events do not depend on the map and stay.
  for (auto it = scripts_.begin(); it != scripts_.end();) it = it->first.first > 0 ? scripts_.erase(it) : std::next(it);
}

// Appends the stack as raw bytes, so that two moments of a run can be compared for equality. The
// number of executed lines is left out, since it would make every moment differ. The bytes hold
// addresses and mean nothing outside this process.
void Interpreter::appendState(std::string& out) const {
  auto put = [&out](const auto& value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); };
  // Sizes go before what they count, here and for the picks, so that different stacks cannot run
  // together into the same bytes.
  put(stack_.size());
  for (const Frame& frame : stack_) {
    put(frame.list.get());  // lists are shared and live as long as a run: the address names the list
    put(frame.eventId);
    put(frame.pageId);
    put(frame.thisEvent);
    put(frame.leftMap);
    put(frame.index);
    put(frame.elseEntered);
    put(frame.picks.size());
    for (const auto& pick : frame.picks) put(pick);
  }
}

// Tells what the line just executed asks of the engine's frames, such as a wait, a message or a
// transfer. step() calls it after the line has done its work, so key_ and the variables already
// hold the new values. A line that holds nothing up returns the default effect.
LineEffect Interpreter::lineEffect(const Frame& frame, size_t line) {
  const CommandList& list = *frame.list;
  auto p = [&](size_t i) { return list.parameter(line, i); };
  // Durations come in tenths of a second, at 60 frames a second; a huge one is cut short of
  // overflow (a year of frames is forever to any author).
  auto tenths = [](int32_t value) { return static_cast<int32_t>(std::min<int64_t>(std::max(value, 0), 50'000'000) * 6); };
  LineEffect effect;
  auto wait = [&](int32_t frames) {
    effect.kind = LineEffect::kWait;
    effect.frames = frames;
  };
  switch (list.code(line)) {
    case kShowMessage: case kShowChoices: case kInputNumber:  // a message takes the choices that follow it
      effect.kind = LineEffect::kMessage;
      break;
    case kWait:  // wait: p1 set waits for the action key, which only a key setting presses
      if (p(1) != 0) {
        // With a key setting the press comes after one frame; without one the wait has no end.
        wait(outcomes_.key != 0 ? 1 : LineEffect::kForever);
      } else {
        // 5 tenths give 30 frames; a wait of 0 still takes 1.
        wait(std::max(1, tenths(p(0))));
      }
      break;
    case kKeyInput:
      // keyInput() has just set key_, where 0 means no key was pressed. A line that does not wait
      // stores the 0 and goes on.
      if (p(1) != 0 && key_ == 0) {
        wait(LineEffect::kForever);
        effect.keyWait = true;
      }
      break;
    case kTintScreen: case kFlashScreen:  // tint, flash: duration p4, wait flag p5
      // Without the wait flag the script goes on at once beside the effect, so no wait is
      // returned.
      if (p(5) != 0) wait(std::max(1, tenths(p(4))));
      break;
    case kShakeScreen:  // shake: duration p2, wait flag p3
      if (p(3) != 0) wait(std::max(1, tenths(p(2))));
      break;
    case kMovePicture:  // move picture: duration p14, wait flag p15
      if (p(15) != 0) wait(std::max(1, tenths(p(14))));
      break;
    case kPanScreen:  // pan screen, battle animation: their lines hold no duration
      if (p(4) != 0) wait(std::max(1, outcomes_.effectFrames));
      break;
    case kShowMapAnimation:
      if (p(2) != 0) wait(std::max(1, outcomes_.effectFrames));
      break;
    case kSetMoveRoute: {
      // The route's own data begins at parameter 4 of the line.
      const gamefiles::MoveRoute route = gamefiles::decodeSpelledRoute(list.parameters(line), list.parameterCount(line), 4);
      effect.kind = LineEffect::kMoveRoute;
      // Multiplied in 64 bits and capped before narrowing: 3 steps of 8 frames give 24, and a
      // negative step setting counts as 0.
      effect.frames = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(route.steps.size()) *
                                                                 std::max(0, outcomes_.routeStepFrames), 50'000'000));
      break;
    }
    case kWaitForMovement: effect.kind = LineEffect::kWaitForMovement; break;
    case kEraseScreen: case kShowScreen: {  // erase and show screen: 0 fade, 20 instant, 21 none (erase only)
      effect.kind = LineEffect::kTransition;
      const int32_t type = p(0);
      // Type 0 takes 35 frames and type 20 takes 1. Type 21 takes 30 on an erase, but on a show it
      // falls to 41 with the remaining types.
      effect.frames = type == 0 ? 35 : type == 20 ? 1 : type == 21 && list.code(line) == kEraseScreen ? 30 : 41;
      break;
    }
    case kTransferPlayer:
      effect.kind = LineEffect::kTransfer;
      effect.map = p(0), effect.x = p(1), effect.y = p(2);
      break;
    case kRecallLocation:
      effect.kind = LineEffect::kTransfer;
      // The parameters are variable IDs here, not the place itself, in the order in which Memorize
      // Location fills them: map, x, y.
      effect.map = game_.variables.peek(p(0)), effect.x = game_.variables.peek(p(1)), effect.y = game_.variables.peek(p(2));
      break;
    case kBattle: case kShop: case kInn: case kEnterHeroName: case kOpenSaveMenu: case kOpenMainMenu:
      effect.kind = LineEffect::kScene;
      effect.frames = std::max(1, outcomes_.sceneFrames);
      break;
    case kEraseEvent:
      // In a common event, or once the party has left the map, there is no event to erase and the
      // line has no effect.
      if (frame.thisEvent != 0) {
        effect.kind = LineEffect::kErase;
        effect.event = frame.thisEvent;
      }
      break;
    default: break;
  }
  return effect;
}

// Drops whatever was on the stack and steps until the new list and all it calls have ended. An
// endless loop gets out through the line limit in step(), which throws.
void Interpreter::runToEnd(Frame frame) {
  stack_.clear();
  stack_.push_back(std::move(frame));
  while (!stack_.empty()) step();  // a single list has no frames: what lines ask of them is moot
}

// Builds the called list's frame and pushes it, after moving the caller on. Kind 0 names a common
// event, kind 1 gives an event and page as constants, kind 2 gives variables that hold them.
// Unlike commonEventFrame() and mapEventFrame(), it reports errors at the calling line.
void Interpreter::call(size_t line) {
  Frame& caller = stack_.back();
  const CommandList& list = *caller.list;
  const int32_t kind = list.parameter(line, 0);
  Frame callee;
  // Keeps a script that calls itself from growing the stack without end: with a limit of 100, the
  // hundredth list may still run but cannot call another.
  if (stack_.size() >= static_cast<size_t>(limits_.maxDepth)) {
    stop(caller, line, "calls nested deeper than " + std::to_string(limits_.maxDepth) + " lists: vesk-sim stops here");
  }
  if (kind == 0) {
    const int32_t id = list.parameter(line, 1);
    const gamefiles::CommonEvent* common = session_.database().commonEvent(id);
    if (common == nullptr) {
      stop(caller, line, "calls common event " + std::to_string(id) + ", which does not exist: the game ends here with an error");
    }
    callee.list = script(-id, 0, [&] { return session_.database().commands(*common); });
    // thisEvent stays 0 even when a map event is the caller, so "this event" is not handed down to
    // the common event.
    callee.eventId = -id;
    callee.name = "common event " + std::to_string(id);
  } else if (kind == 1 || kind == 2) {
    int32_t eventId = kind == 1 ? list.parameter(line, 1) : game_.variables.peek(list.parameter(line, 1));
    // The page is looked up as it stands: 0 is not replaced by the active page, as mapEventFrame()
    // would do.
    const int32_t page = kind == 1 ? list.parameter(line, 2) : game_.variables.peek(list.parameter(line, 2));
    // Tested after the variables are read, so a variable holding 10005 means "this event" too.
    if (eventId == kThisEvent) {
      if (caller.thisEvent == 0) stop(caller, line, "calls 'this event' from a common event, which has none: the game ends here with an error");
      eventId = caller.thisEvent;
    }
    const gamefiles::MapUnit* map = session_.currentMap();
    const gamefiles::MapEvent* event = map ? map->event(eventId) : nullptr;
    if (event == nullptr) {
      stop(caller, line, "calls event " + std::to_string(eventId) + ", which the current map (" +
                             std::to_string(session_.currentMapId()) + ") does not have: the game ends here with an error");
    }
    const gamefiles::EventPage* found = event->page(page);
    if (found == nullptr) {
      stop(caller, line, "calls page " + std::to_string(page) + " of event " + std::to_string(eventId) +
                             ", which it does not have: the game ends here with an error");
    }
    callee.list = script(eventId, page, [&] { return map->commands(*found); });
    callee.eventId = eventId;
    callee.pageId = page;
    callee.thisEvent = eventId;
    callee.mapId = session_.currentMapId();
    callee.name = "map event " + std::to_string(eventId) + ", page " + std::to_string(page);
  } else {
    caller.index = line + 1;
    return;  // an extension's kind: the line does nothing
  }
  caller.index = line + 1;  // where the caller goes on when the called list ends
  stack_.push_back(std::move(callee));  // `caller` is not used past here: the push may move it
}

// Settles which option a Show Choices line takes and keeps it under the line's indent, where the
// option lines that follow look it up. The choice setting counts from 1, options from 0.
void Interpreter::choose(Frame& frame, size_t line) {
  const CommandList& list = *frame.list;
  const int32_t cancel = list.parameter(line, 0);
  const size_t count = choiceCount(list, line);
  int32_t option = outcomes_.choice - 1;
  // Setting 5 means cancelling. Cancel type 5 has a branch of its own, index 4; types 1 to 4 name
  // the option that cancelling picks, so type 2 gives index 1; any other type takes the first
  // option.
  if (outcomes_.choice == 5) option = cancel == 5 ? 4 : cancel >= 1 && cancel <= 4 ? cancel - 1 : 0;
  // An option the line does not have becomes the first: setting 4 with two options gives index 3,
  // then 0.
  if (option < 0 || (option < 4 && static_cast<size_t>(option) >= count)) option = 0;
  option = answer(AnswerKind::kChoice, frame, line, option);
  frame.pick(list.indent(line), option);
  assume(frame, line, "Show Choices waits for the player: it takes " +
                          (option == 4 ? std::string("the cancel branch") : "option " + std::to_string(option + 1)) +
                          " (choice=N)");
}

void Interpreter::inputNumber(Frame& frame, size_t line) {
  const int32_t variable = frame.list->parameter(line, 1);
  const int32_t number = answer(AnswerKind::kNumber, frame, line, outcomes_.number);
  game_.variables.write(variable, number);
  assume(frame, line, "Input Number waits for the player: it stores " + std::to_string(outcomes_.number) +
                          " in variable " + std::to_string(variable) + " (number=N)");
}

void Interpreter::keyInput(Frame& frame, size_t line) {
  const int32_t variable = frame.list->parameter(line, 0);
  // Kept in key_ as well as in the variable, because lineEffect() looks at it right afterwards to
  // tell whether the line goes on waiting.
  key_ = answer(AnswerKind::kKey, frame, line, outcomes_.key);
  game_.variables.write(variable, key_);
  assume(frame, line, "Key Input waits for the player: it stores " + std::to_string(outcomes_.key) +
                          " in variable " + std::to_string(variable) + " (key=N)");
}

void Interpreter::enterName(Frame& frame, size_t line) {
  if (answers_ == nullptr) return;  // the scene closes with the name as it stands
  // A name does not fit in the number that answer() returns, so it has its own call. Without a
  // value the hero keeps the present name.
  if (std::optional<std::string> name = answers_->name(frame.at(line), frame.list, line)) {
    game_.rename(frame.list->parameter(line, 0), std::move(*name));
  }
}

// The one way to an answer source for choices, numbers and keys, so that each is counted there.
// Without a source the setting's value stands.
int32_t Interpreter::answer(AnswerKind kind, const Frame& frame, size_t line, int32_t given) {
  return answers_ != nullptr ? answers_->answer(kind, frame.at(line), frame.list, line, given) : given;
}

// Makes a second interpreter that goes on from the same line, working on the given session, game,
// engine and host. The decoded lists are shared, so the list addresses in appendState() agree
// between the two.
std::unique_ptr<Interpreter> Interpreter::clone(GameSession& session, StandInGame& game, EngineCommands& engine,
                                                InterpreterHost& host, const Outcomes& outcomes) const {
  auto copy = std::make_unique<Interpreter>(session, game, engine, host, outcomes, limits_);
  copy->executed_ = executed_;
  copy->key_ = key_;
  copy->stack_ = stack_;
  copy->assumedLines_ = assumedLines_;
  copy->scripts_ = scripts_;
  return copy;
}

// Executes one line of the top frame; the stack must not be empty. Cases that change the stack
// return at once with an empty effect or the game's end; the others set `next` and leave through
// the bottom, where the frame is moved on.
LineEffect Interpreter::step() {
  Frame& frame = stack_.back();
  const CommandList& list = *frame.list;
  {
    const size_t line = frame.index;
    // Exactly maxLines lines may run, end-of-list lines included; the next one throws. This is
    // what ends a loop that has no way out.
    if (++executed_ > limits_.maxLines) {
      const std::string where = frame.loopStart == kNone
                                    ? "at " + displayLine(line)
                                    : "in the loop that goes back to " + displayLine(frame.loopStart) + " (now at " +
                                          displayLine(line) + ")";
      throw InterpreterStop(frame.at(line), "the run executed more than " + std::to_string(limits_.maxLines) +
                                                " lines (--max-lines): it was " + where + " of " + frame.name);
    }
    // Called before the line changes anything. At the end of a list `line` equals list.size(), so
    // the host gets an index with no command behind it.
    host_.beforeLine(frame.at(line), list, line);
    if (line >= list.size()) {  // the end-of-list line has run: back to the caller
      stack_.pop_back();
      return {};
    }
    const int32_t code = list.code(line), indent = list.indent(line);
    auto p = [&](size_t i) { return list.parameter(line, i); };
    size_t next = line + 1;
    switch (code) {
      case kComment: {
        std::string text(list.text(line));
        // Continuation lines are gathered into one text and passed over, so the host gets a long
        // comment in a single call with its number of lines.
        while (next < list.size() && list.code(next) == kCommentLine) {
          text += "\r\n";
          text += list.text(next++);
        }
        host_.comment(frame.at(line), text, static_cast<int32_t>(next - line));
        break;
      }
      case kSwitchOperation:
      case kVariableOperation:
        engine_.execute(code, list.parameters(line), list.parameterCount(line), frame.thisEvent);
        host_.afterOperation(frame.at(line), list, line);
        break;
      case kChangeMoney: case kChangeItems: case kChangePartyMembers: case kSetEventLocation:  // money, items, party, an event's place
        engine_.execute(code, list.parameters(line), list.parameterCount(line), frame.thisEvent);
        break;
      case kBranch:
        if (!branchHolds(frame, line)) {
          next = skipTo(list, line + 1, indent, {kElse, kBranchEnd});
          // Marks this else as reached from a false branch; without the mark the else line would
          // skip its own body.
          if (next < list.size() && list.code(next) == kElse) frame.elseEntered = next;
        }
        break;
      case kElse:
        // An else met without the mark is met at the end of the true body, so its part is passed
        // over.
        if (frame.elseEntered != line) next = skipTo(list, line + 1, indent, {kBranchEnd});
        // Cleared so that the next pass through a loop starts without a mark.
        frame.elseEntered = kNone;
        break;
      case kEndLoop: {
        next = line;  // meeting a shallower line before the loop's start: the line runs again and again
        for (size_t j = line; j-- > 0;) {
          if (list.indent(j) > indent) continue;
          // Lines at a deeper indent belong to nested blocks and were passed above; a shallower
          // one means that the enclosing block has been left without finding the loop's start.
          if (list.indent(j) < indent) break;
          if (list.code(j) == kLoop) {
            // Goes on after the loop line, which is thus executed and counted once for all passes.
            next = j + 1;
            frame.loopStart = j;
            break;
          }
        }
        break;
      }
      case kBreakLoop: {  // to the line after the next end loop in list order, whatever its depth
        size_t j = line + 1;
        while (j < list.size() && list.code(j) != kEndLoop) ++j;
        if (j >= list.size()) {  // a break past the end: the list ends without its last line
          stack_.pop_back();
          return {};
        }
        next = j + 1;
        break;
      }
      case kJumpToLabel:
        // Searches from the top of the list, so the first of several equal labels wins. Without a
        // match `next` is untouched and the script goes on below.
        for (size_t j = 0; j < list.size(); ++j) {
          if (list.code(j) == kLabel && list.parameter(j, 0) == p(0)) {
            // A jump backwards, or to its own line, is kept as a loop for the messages; a jump
            // forwards is not.
            if (j <= line) frame.loopStart = j;
            next = j;
            break;
          }
        }
        break;
      case kEndEventProcessing: stack_.pop_back(); return {};  // this list only: a caller goes on
      case kGameOver:
      case kReturnToTitle:
      case kExitGame: {
        stack_.clear();  // nothing after them runs
        LineEffect ends;
        ends.kind = LineEffect::kGameEnds;
        // `frames` carries the command's code here, not a duration, so the caller can tell which
        // of the three commands ended the game.
        ends.frames = code;
        return ends;
      }
      // call() has set the caller's index itself, and its push may have moved the frames, so
      // `frame` must not be touched after it.
      case kCallEvent: call(line); return {};
      case kShowMessage: {
        while (next < list.size() && list.code(next) == kMessageLine) ++next;  // never executed alone
        const size_t lines = next - line;
        // `lines` counts the message's first line too. Two lines and two options make 4 and are
        // shown together; with a third option the choices run afterwards as a line of their own. A
        // number input needs one free line.
        if (next < list.size() && list.indent(next) == indent) {
          // Choices or a number input that fit in the message's four lines are taken by it: their
          // own line is not executed.
          if (list.code(next) == kShowChoices && lines + choiceCount(list, next) <= 4) {
            choose(frame, next);
            ++next;
          } else if (list.code(next) == kInputNumber && lines + 1 <= 4) {
            inputNumber(frame, next);
            ++next;
          }
        }
        break;
      }
      case kShowChoices: choose(frame, line); break;
      case kChoiceOption:
        // The picked option's body runs by simply going on. When it ends at the next option line,
        // this same test fails there and leads on, option by option, to the end of the choices.
        if (p(0) != frame.picked(indent)) next = skipTo(list, line + 1, indent, {kChoiceOption, kChoicesEnd});
        break;
      case kInputNumber: inputNumber(frame, line); break;
      case kKeyInput: keyInput(frame, line); break;
      case kEnterHeroName: enterName(frame, line); break;
      case kChangeHeroName:
        // Three parameters may take the name from elsewhere (a patch's layout): not modelled.
        if (list.parameterCount(line) < 3 || p(1) == 0) game_.rename(p(0), std::string(list.text(line)));
        break;
      case kMemorizeLocation:
        // Stores map, x and y in the variables that p0, p1 and p2 name, as Recall Location reads
        // them back.
        game_.variables.write(p(0), session_.currentMapId());
        game_.variables.write(p(1), session_.partyX());
        game_.variables.write(p(2), session_.partyY());
        break;
      case kGetTerrainId:
      case kGetEventId:
        assume(frame, line, "the map's terrain and events at a place are not modelled: variable " +
                                std::to_string(p(3)) + " is left as it was");
        break;
      default:
        // Battles, shops and inns share this path: the opening line picks a handler code, and the
        // handler lines then compare themselves with it.
        if (const HandlerBlock* block = handlerBlockOf(code)) {
          if (code == block->open) {
            const int32_t outcome = code == kBattle ? outcomes_.battle : code == kShop ? outcomes_.shop : outcomes_.inn;
            // Outcome settings count from 0: outcome 1 of a battle picks kVictoryBranch + 1, the
            // escape handler.
            frame.pick(indent, block->firstHandler + outcome);
            assume(frame, line, std::string("the ") + block->what + " is not modelled: it ends with " +
                                    block->outcomes[outcome] + " (" + block->what + "=N)");
          } else if (code != block->end && code != frame.picked(indent)) {
            // Stops at the next handler or the block's end, whichever comes first at this indent,
            // so the picked handler is found wherever it stands and a missing one leads to the
            // end.
            next = skipTo(list, line + 1, indent,
                          {block->firstHandler, block->firstHandler + 1, block->firstHandler + 2, block->end});
          }
        }
        break;  // every other command changes nothing here
    }
    // From here position() tells the next line, while the effect returned below belongs to the one
    // just executed.
    frame.index = next;
    return lineEffect(frame, line);
  }
}

}  // namespace vesk
