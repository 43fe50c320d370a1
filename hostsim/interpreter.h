// The engine's interpreter for one event script and the scripts it calls: which lines run, in
// which order, with the engine's control flow (branches, loops, labels, calls, choices), and the
// plugin interface's callbacks before each executed line.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/command_list.h"
#include "hostsim/engine_commands.h"
#include "hostsim/game_session.h"
#include "hostsim/stand_in_game.h"

namespace vesk {

// A line's position as the plugin interface reports it: a map event's ID and page, or a common
// event's number negated and page 0; the line counts from 0. A map event's list also says the
// map it came from, and whether the party has left that map since (the engine then passes
// event ID 0 for its lines).
struct LinePosition {
  int32_t eventId = 0, pageId = 0, lineId = 0;
  int32_t mapId = 0;
  bool leftMap = false;
};

// What the interpreter asks of the process around it.
class InterpreterHost {
 public:
  virtual ~InterpreterHost() = default;
  // Before every executed line, a comment's first line and the end-of-list line included
  // (`line` == list.size() for the latter): the plugin interface's onEventCommand.
  virtual void beforeLine(const LinePosition& at, const gamefiles::CommandList& list, size_t line) = 0;
  // After a switch or variable operation has been executed.
  virtual void afterOperation(const LinePosition& at, const gamefiles::CommandList& list, size_t line) = 0;
  // A comment's first line has run: its text joined with its continuation lines by CR LF.
  virtual void comment(const LinePosition& at, std::string_view text, int32_t lines) = 0;
  // A line whose outcome vesk-sim does not model: what it took instead. Once per line and run.
  virtual void assumed(const LinePosition& at, const std::string& what) = 0;
  // A play holds back the lines of a list that has already spent a frame's whole budget: while
  // `shown` is false its lines are not to be listed; instead, once a frame, how many ran.
  virtual void showLines(bool shown) { (void)shown; }
  virtual void linesHeldBack(const LinePosition& at, int64_t count) { (void)at, (void)count; }
};

// The outcomes of what the interpreter does not model: player input, battles, shops, inns, and
// conditions on items, the party, timers, facing, vehicles, keys and music.
struct Outcomes {
  int32_t choice = 1;        // the option picked in Show Choices, 1 to 4; 5 cancels
  int32_t number = 0;        // what Input Number stores
  int32_t key = 0;           // what Key Input stores (0: no key)
  bool condition = false;    // a branch or page condition vesk-sim cannot decide
  int32_t battle = 0;        // 0 victory, 1 escape, 2 defeat
  int32_t shop = 0;          // 0 a transaction, 1 none
  int32_t inn = 0;           // 0 stayed, 1 did not
  // Frames, when the game is played frame by frame: how long the player keeps a message, choice
  // or number input open; one step of a forced route; a screen effect whose line holds no
  // duration (pan, battle animation); a scene (battle, shop, inn, name, save, menu) away from the map.
  int32_t messageFrames = 60;
  int32_t routeStepFrames = 8;
  int32_t effectFrames = 30;
  int32_t sceneFrames = 1;
  int32_t transferFrames = 35;  // each of a transfer's two transitions (out, in): a fade
  // Whether the foreground's wait stands still while another list's window holds it (as a
  // reading of the engine has it) or counts down (as the runtime does).
  bool windowPausesWait = false;
};

// What an executed line asks of the frames around it. A run of one list (run) ignores it; the
// frame scheduler acts on it.
struct LineEffect {
  enum Kind {
    kNone,
    kWait,              // the next line runs `frames` frames later; kForever: never (input no option gives)
    kMessage,           // a message, choices or number input window opens
    kMoveRoute,         // a forced route of `frames` frames starts
    kWaitForMovement,   // wait until every forced route has finished
    kTransition,        // everything freezes for `frames` frames, then this list goes on
    kTransfer,          // the party is to move to map `map` at (x, y)
    kScene,             // a scene away from the map (battle, shop, inn, name, save, menu)
    kErase,             // map event `event` is erased
    kGameEnds,          // game over, return to title, exit: nothing runs after it
  };
  static constexpr int32_t kForever = -1;
  Kind kind = kNone;
  int32_t frames = 0;
  bool keyWait = false;  // a key input that waits for a key: the player's answer may end it
  int32_t map = 0, x = 0, y = 0;
  int32_t event = 0;
};

// The lines that wait for the player's answer: a choice (the option's index from 0, 4 the
// cancel branch), a number input (the number), a key input (the key's code, 0 none), the name
// scene (0 keeps the hero's name; another is a name the source holds, see AnswerSource::name).
enum class AnswerKind { kChoice, kNumber, kKey, kName };

// Where a play takes the player's answers from. The interpreter asks it at every such line; what
// it gives is taken, whatever the settings say.
class AnswerSource {
 public:
  virtual ~AnswerSource() = default;
  // Line `line` of `list`, at `at`, takes an answer; `given` is the one the settings give.
  virtual int32_t answer(AnswerKind kind, const LinePosition& at, const std::shared_ptr<const gamefiles::CommandList>& list,
                         size_t line, int32_t given) = 0;
  // The name the scene at `line` enters, in the game's code page; nullopt keeps the hero's own.
  virtual std::optional<std::string> name(const LinePosition& at, const std::shared_ptr<const gamefiles::CommandList>& list,
                                          size_t line) = 0;
};

using gamefiles::ChoiceOption;
using gamefiles::choiceOptions;

// Why a run stopped before its end, as the engine would have stopped the game, or a limit.
struct InterpreterStop : std::runtime_error {
  InterpreterStop(const LinePosition& at, const std::string& why) : std::runtime_error(why), position(at) {}
  LinePosition position;
};

struct InterpreterLimits {
  int64_t maxLines = 1'000'000;  // executed lines in one run
  int32_t maxDepth = 1'000;      // lists nested by calls
};

class Interpreter {
 public:
  // Everything passed by reference must outlive the interpreter.
  Interpreter(GameSession& session, StandInGame& game, EngineCommands& engine, InterpreterHost& host,
              const Outcomes& outcomes, InterpreterLimits limits);
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Runs common event `id` as a call runs it (its trigger and switch do not matter). Throws
  // InterpreterStop when the game would end with an error or a limit is reached, and
  // gamefiles::GameFileError for a script that cannot be read.
  void runCommonEvent(int32_t id);
  // Runs page `page` of event `eventId` of the current map; page 0: the page the engine makes
  // active now (the highest-numbered one whose conditions hold).
  void runMapEvent(int32_t eventId, int32_t page);

  // The page of a map event that is active in the game's present state, or 0 for none.
  int32_t activePage(const gamefiles::MapEvent& event);

  int64_t executedLines() const { return executed_; }

  // Played frame by frame. A list started is not run: step() runs its lines one at a time, and
  // the interpreter keeps its place between frames. Both throw InterpreterStop as the run
  // functions do.
  void startCommonEvent(int32_t id);
  void startMapEvent(int32_t eventId, int32_t page);
  // A list as a save holds it, `index` its next line, placed at `eventId`/`pageId` (the lines
  // the plugin is told of); pushed on top of what runs. `thisEvent` 0: a common event's.
  void resumeList(std::shared_ptr<const gamefiles::CommandList> list, int32_t eventId, int32_t pageId,
                  int32_t thisEvent, size_t index, const std::string& name);
  // Runs the next line of the list on top (the end-of-list line too) and says what it asks of
  // the frame. Only when !idle().
  LineEffect step();
  bool idle() const;
  // The list on top, whose lines step() runs.
  std::shared_ptr<const gamefiles::CommandList> topList() const;
  // The code of the line step() would run next; 0 at a list's end.
  int32_t nextCode() const;
  // Where the list on top is now, and the list at the bottom (the one the interpreter started).
  LinePosition position() const;
  LinePosition origin() const;
  // "map event 5, page 2, line 4, in the loop that goes back to line 2"
  std::string whereNow() const;
  // The map is left: "this event" names no event any more, and the map's scripts are read anew.
  void leaveMap();
  // Everything that decides what the interpreter does next, as bytes: equal bytes, equal futures.
  void appendState(std::string& out) const;
  // Answers come from `answers` from now on (null: the settings); it must outlive the interpreter.
  void setAnswers(AnswerSource* answers) { answers_ = answers; }
  // The same interpreter, at the same place in the same lists, on another copy of the game.
  std::unique_ptr<Interpreter> clone(GameSession& session, StandInGame& game, EngineCommands& engine,
                                     InterpreterHost& host, const Outcomes& outcomes) const;

 private:
  struct Frame;
  LineEffect lineEffect(const Frame& frame, size_t line);
  // Runs `frame` and every list it calls to the end, one line a step on an explicit stack of the
  // lists being run (the called one on top), so that no script's nesting can exhaust the
  // process's own stack and a run can later stop and go on between lines.
  void runToEnd(Frame frame);
  Frame commonEventFrame(int32_t id);
  Frame mapEventFrame(int32_t eventId, int32_t page);
  // The call event line `line` of the list on top: its target pushed, the caller to go on after it.
  void call(size_t line);
  bool branchHolds(Frame& frame, size_t line);
  void choose(Frame& frame, size_t line);
  void inputNumber(Frame& frame, size_t line);
  void keyInput(Frame& frame, size_t line);
  void enterName(Frame& frame, size_t line);
  int32_t answer(AnswerKind kind, const Frame& frame, size_t line, int32_t given);
  void assume(const Frame& frame, size_t line, const std::string& what);
  template <typename Decode>
  std::shared_ptr<const gamefiles::CommandList> script(int32_t eventId, int32_t pageId, Decode decode);
  [[noreturn]] void stop(const Frame& frame, size_t line, const std::string& why);

  GameSession& session_;
  StandInGame& game_;
  EngineCommands& engine_;
  InterpreterHost& host_;
  const Outcomes& outcomes_;  // the caller's: a script's later 'assume' lines reach a play under way
  InterpreterLimits limits_;
  int64_t executed_ = 0;
  AnswerSource* answers_ = nullptr;
  int32_t key_ = 0;  // what the last key input line stored: 0 keeps a waiting one waiting
  std::vector<Frame> stack_;
  std::vector<std::pair<int64_t, int64_t>> assumedLines_;  // (list key, line) warned once
  std::map<std::pair<int32_t, int32_t>, std::shared_ptr<const gamefiles::CommandList>> scripts_;
};

}  // namespace vesk
