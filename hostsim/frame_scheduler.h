// The engine's frame loop over the game's scripts: parallel common events, the map's events,
// the player's side and the foreground interpreter, each frame in the engine's order, with its
// line budgets, restarts, page refreshes, waits, windows, transfers and scenes; and what that
// finds: freezes, stalls, spins and endless waits.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "gamefiles/save_data.h"
#include "hostsim/engine_commands.h"
#include "hostsim/freeze_watch.h"
#include "hostsim/game_session.h"
#include "hostsim/hold_answers.h"
#include "hostsim/interpreter.h"
#include "hostsim/stand_in_game.h"

namespace vesk {

// Something the frames show that the author did not mark. `at` names the list concerned (a
// map event's ID and page, or a common event's number negated); its line only when `hasLine`.
struct Finding {
  const char* kind = "";  // "freeze", "stall", "spin"
  int64_t frame = 0;
  LinePosition at;
  bool hasLine = false;
  int64_t cycle = 0;    // a freeze: the length of the repeating cycle, in frames
  std::string message;  // in the game's code page: it quotes the game's names
};

// What the author should know that is not a fault: a hold the player's answer ends, a wait for a
// key. `before` + the place of `at` (when `hasPlace`) + `after` is the sentence.
struct PlayNote {
  int64_t frame = 0;
  bool hasPlace = false;
  LinePosition at;
  std::string before, after;  // in the game's code page
};

// What an interpreter did in a frame, for a report of the frames: ran lines, or waited for a
// wait line, its message window, forced routes, a scene, a key, or the window of another list.
enum class Activity : uint8_t { kRan, kWait, kWindow, kMovement, kScene, kKey, kHeld };

// One interpreter: the foreground, a parallel common event's, or a parallel map page's.
struct InterpreterRow {
  enum Kind : uint8_t { kForeground, kCommon, kMapPage } kind = kForeground;
  int32_t id = 0;            // the common event, or the map event
  int32_t map = 0, page = 0;  // a map page's
  bool operator==(const InterpreterRow& o) const {
    return kind == o.kind && id == o.id && map == o.map && page == o.page;
  }
};

// Told what each interpreter does, frame by frame; a play without a report has none.
class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  // `row` spent `frame` so; `origin` is the list it runs (the one it started), `lines` how many it ran.
  virtual void activity(const InterpreterRow& row, const LinePosition& origin, int64_t frame, Activity what,
                        int64_t lines) = 0;
  // The lines the host is told of from now on are `row`'s; null: none's.
  virtual void running(const InterpreterRow* row) = 0;
  // The screen stood still from `frame` for `frames` frames (erase or show screen, a transfer's fades).
  virtual void stillness(int64_t frame, int64_t frames, const char* why) = 0;
  // The party moved from map `from` to map `to` after `frame`.
  virtual void transfer(int64_t frame, int32_t from, int32_t to) = 0;
};

// The player starts map event `event` as the action key (or a touch) would, at frame `at` or,
// if the foreground is busy then, at the first frame after it in which it is idle; `at` < 0:
// the first idle frame.
struct PlayRequest {
  bool touch = false;
  int32_t event = 0;
  int64_t at = -1;
};

struct SchedulerOptions {
  // Frames in which autoruns that ended and started again hold the foreground before a stall is told.
  int64_t stallFrames = 600;
  FreezeWatch::Limits freeze;
  // Other answers tried for one hold before it is told; past it, the finding says so.
  int32_t maxReplays = 64;
};

class FrameScheduler {
 public:
  // Lines go to `host` as in a run of one list; nothing is run until startNewGame, resume or play.
  // Everything passed by reference must outlive the scheduler; `outcomes` is read as it is then.
  FrameScheduler(GameSession& session, StandInGame& game, EngineCommands& engine, InterpreterHost& host,
                 const Outcomes& outcomes, SchedulerOptions options);
  ~FrameScheduler();
  FrameScheduler(const FrameScheduler&) = delete;
  FrameScheduler& operator=(const FrameScheduler&) = delete;

  // A new game on the current map: its pages evaluated and the pre-update pass run, as frame 0.
  void startNewGame();
  // The running scripts `save` holds, resumed where the map file and the database are the ones it
  // was saved against (the editor's save counters): one sentence per interpreter, saying which
  // was resumed and which dropped, and why. No pre-update pass: the first frame played is 1.
  std::vector<std::string> resume(const gamefiles::SaveData& save);

  // Runs up to `frames` more frames; fewer when the game ends or a freeze is proven (every later
  // frame would repeat the cycle). Throws InterpreterStop where the game would end with an error,
  // and gamefiles::GameFileError for a map or script that cannot be read.
  void play(int64_t frames);
  void request(const PlayRequest& request) { requests_.push_back(request); }
  // Each interpreter's frames go to `observer` from now on (null: nowhere); it must outlive the play.
  void setObserver(FrameObserver* observer) { observer_ = observer; }

  // The frame running now, or the last one run.
  int64_t frame() const { return frame_; }
  // Frames played since the start (a new game's pre-update pass, frame 0, not counted).
  int64_t framesPlayed() const { return played_; }
  // Why the game cannot be played on: it ended (game over, title, exit) or froze; empty if not
  // (also when the play stopped at a wait for a key, which a note tells).
  const std::string& ended() const { return ended_; }
  // The requests the game never took: the foreground was never idle or the event had no page
  // that such a start runs, in words.
  std::vector<std::string> unmetRequests() const;
  std::vector<Finding> takeFindings() { return std::move(findings_); }
  std::vector<PlayNote> takeNotes() { return std::move(notes_); }
  // The name of the list at `at` as the scheduler saw it: "map event 5 'Door', page 2".
  std::string listName(const LinePosition& at) const;

 private:
  struct World;
  // The copy of `from` on `world`'s copy of the game, to play frames that never reach the plugin.
  FrameScheduler(const FrameScheduler& from, World& world);
  // This scheduler and its game as they are now, copied.
  std::unique_ptr<World> fork() const;
  void keepCheckpoint();
  struct Tried {
    bool found = false;
    TakenAnswer answer;     // the one that ends the hold
    std::string words;      // how the author names it
    int32_t replays = 0;
    bool cut = false;        // more answers than the replays allowed
    std::vector<std::vector<std::string>> tried;  // the answers tried at each line, in order
    std::vector<std::string> wheres;              // " at " each line
    std::string lastWhere;
  };
  // Plays the frames again from the hold's answers with one answer changed at a time, until the
  // player can act again or `--stall-frames` frames after that answer pass: the first answer that
  // ends the hold, and what was tried.
  Tried tryAnswers();
  // A finding's words on the answers tried; a note and true when one of them ends the hold.
  bool answered(const Tried& tried, int64_t holdFrame, std::string& message);
  std::unique_ptr<Interpreter> makeInterpreter();

  // A key input that waits for a key nobody presses: where, and the variable the key goes into.
  struct PendingKey {
    LinePosition at;
    std::shared_ptr<const gamefiles::CommandList> list;
    size_t line = 0;
  };
  struct Slot {
    std::unique_ptr<Interpreter> interpreter;
    int32_t wait = 0;  // frames before its next line; LineEffect::kForever: never
    Activity waiting = Activity::kWait;  // what that wait is for
    std::optional<PendingKey> key;  // with a wait for ever: the key input it waits at
  };
  struct EventState {
    const gamefiles::MapEvent* event = nullptr;
    int32_t page = 0, trigger = -1;
    bool hasList = false;  // empty lists never start
    bool erased = false, flagged = false;
    Slot parallel;
  };
  struct CommonState {
    const gamefiles::CommonEvent* common = nullptr;
    Slot slot;
  };
  enum class Ran { kIdle, kYielded };

  void runFrame(bool preUpdate, bool foregroundOnly);
  Ran runSlot(Slot& slot, int64_t& budget, bool foreground);
  // A parallel list's turn in a frame, with its whole budget, told to the observer.
  void runParallel(Slot& slot, const InterpreterRow& row);
  Ran runLines(Slot& slot, int64_t& budget, bool foreground);
  // Tells the observer what `slot`, interpreter `row`, did in this frame: `lines` lines, or waited.
  void observe(const Slot& slot, const InterpreterRow& row, int64_t lines);
  static int64_t spinKey(const LinePosition& at) { return static_cast<int64_t>(at.eventId) * 1'000'000 + at.pageId; }
  bool tick(Slot& slot);
  void refreshPages();
  uint64_t writes() const { return game_.switches.writes() + game_.variables.writes() + game_.party.writes; }
  bool refreshPending() const { return writes() != seenWrites_; }
  void setPage(EventState& state, int32_t page);
  void loadEvents();
  void takeRequests();
  bool startForeground();
  // The lowest-ID autorun common event whose switch holds now, if any.
  const CommonState* readyAutorun() const;
  void transfer();
  void erase(int32_t eventId, bool fromParallel);
  std::string snapshot() const;
  void watchFreezes();
  void noteHold();
  // What keeps the list the foreground holds running: the page conditions (or switch) and the
  // switches and variables they read.
  std::string holdingConditions(const LinePosition& origin, std::vector<int32_t>* switches,
                                std::vector<int32_t>* variables) const;
  void report(const char* kind, const LinePosition& at, bool hasLine, int64_t cycle, std::string message);

  GameSession& session_;
  StandInGame& game_;
  EngineCommands& engine_;
  InterpreterHost& host_;
  const Outcomes& outcomes_;
  SchedulerOptions options_;
  InterpreterLimits limits_;

  std::unique_ptr<Slot> foreground_;
  std::vector<CommonState> commons_;  // the parallel and autorun common events, by rising ID
  std::vector<EventState> events_;    // the current map's events, by rising ID
  uint64_t seenWrites_ = 0;
  // The switches and variables the map's page conditions read: only their writes can change a
  // page, so only they make a refresh pending.
  std::vector<uint8_t> conditionSwitches_, conditionVariables_;

  int64_t frame_ = 0, played_ = 0;
  int32_t windowLeft_ = 0;               // frames the open message window stays open
  const Slot* windowOwner_ = nullptr;
  int32_t routesLeft_ = 0;               // frames until every forced route has finished
  bool sceneRequested_ = false;
  struct Transfer {
    int32_t map, x, y;
    bool fromForeground;
  };
  std::optional<Transfer> transfer_;
  std::vector<PlayRequest> requests_;
  bool anyAutorun_ = false;  // some autorun page or common event could start

  // What holds the foreground: the list it last took, and how.
  LinePosition heldBy_;
  bool heldByAutorun_ = false;
  int64_t lastStart_ = -1;  // the frame the foreground last took a list in
  bool busy_ = false;                // the player could not act in the frame being run
  bool lastBusy_ = false;
  FreezeWatch freezes_;
  mutable size_t snapshotBytes_ = 0;
  int64_t stallStreak_ = 0;
  // The autoruns the foreground took since the player could last act, with how often each
  // started; the one holding it now has started again `holderRestarts_` times.
  std::map<std::tuple<int32_t, int32_t, int32_t>, int64_t> holdStarts_;
  int64_t holderRestarts_ = 0;
  // The way the foreground took through its lines since it last took a list (a hash of the lines
  // it ran), and the ways the autoruns' runs took since the player could last act: a run down a
  // way not taken before is a cutscene moving on (a phase of its own), not a stall. At most
  // kMostWays are told apart; past them every run counts as one taken before.
  static constexpr size_t kMostWays = 4096;
  uint64_t way_ = 0;
  std::set<uint64_t> waysTaken_;
  std::map<std::pair<int32_t, int32_t>, std::string> eventNames_;  // (map, event): names of the maps entered
  AnswerLog answers_;
  bool replay_ = false;
  int64_t holdStart_ = 0;  // the first frame of the frames since the player could last act
  // In a replay: the key pressed for the key input that waits at this list and line.
  struct KeyPress {
    const gamefiles::CommandList* list;
    size_t line;
    int32_t value;
  };
  std::optional<KeyPress> keyPress_;
  void pressKey();  // a copy playing another answer: it tries none itself and keeps no checkpoints
  std::deque<std::unique_ptr<World>> checkpoints_;
  std::vector<PlayNote> notes_;
  FrameObserver* observer_ = nullptr;
  bool stallReported_ = false;
  std::unordered_set<int32_t> writtenSwitches_, writtenVariables_;
  bool stopped_ = false;  // the foreground waits for a key no setting presses: the play ends there
  std::unordered_set<int64_t> spinsReported_;
  std::string ended_;
  std::vector<Finding> findings_;
};

}  // namespace vesk
