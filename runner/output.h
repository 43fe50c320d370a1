// How vesk-sim shows what happens: readable boxes for a person, or one JSON object per line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checks/assertion.h"
#include "hostsim/frame_scheduler.h"
#include "readable/game_place.h"

namespace vesk::sim {

struct PlayTotals {
  int64_t frames = 0;
  int32_t map = 0;
};

struct PlayFinding {
  std::string kind;  // freeze, stall, spin
  int64_t frame = 0;
  int64_t cycle = 0;  // a freeze's cycle in frames; 0 otherwise
  std::string message;
};

// Every text handed to an Output is UTF-8. Each record says where it happened: a script line, or a
// line of the game's own scripts.
class Output {
 public:
  virtual ~Output() = default;
  virtual void warning(const Where& where, const std::string& message) = 0;
  virtual void box(const Where& where, const std::string& caption, const std::string& text, uint32_t style) = 0;
  // The comment's name as the host stored it, and what onComment returned (false: the plugin's).
  virtual void comment(const Where& where, const std::string& name, bool result) = 0;
  virtual void assertion(const Where& where, const AssertionRecord& record, const std::string& message) = 0;
  // A failed assertion's box has just been shown and the game waits on it: what vesk-sim found.
  virtual void failedUnderBox(const AssertionRecord& record) = 0;
  // A line of the game's scripts about to run (--lines), with its readable form when the output
  // asked for it (wantsLineText).
  // `frame` < 0 outside a play.
  virtual void line(const GamePlace& place, int32_t code, const std::string* text, int64_t frame) = 0;
  // A list that spins, whose lines were listed once: how many it ran in `frame`, not listed again.
  virtual void linesHeldBack(const GamePlace& place, int64_t frame, int64_t count) = 0;
  // Whether line() wants each line's readable form: composing it costs more than the line.
  virtual bool wantsLineText() const = 0;
  // Whether line() wants every line played, --lines or not (a report does).
  virtual bool wantsEveryLine() const { return false; }
  // A switch or variable operation changed `id` from `before` to `after` (a report draws them);
  // only asked for where wantsChanges().
  virtual bool wantsChanges() const { return false; }
  virtual void changed(const Where& where, bool isSwitch, int32_t id, int32_t before, int32_t after) {
    (void)where, (void)isSwitch, (void)id, (void)before, (void)after;
  }
  // Where a play tells what each interpreter does frame by frame (a report), or null.
  virtual FrameObserver* frames() { return nullptr; }
  // Where the trace box predicted `predicted` for a variable and the engine stores `stored`.
  virtual void stored(const Where& where, int32_t variable, int32_t stored, int32_t predicted) = 0;
  // What stopped the run: the game would end here with an error, or a limit was reached.
  virtual void error(const Where& where, const std::string& message) = 0;
  // The game's state at the end of a run of its events: switches ON and variables not 0; after a
  // play, also the frames played and the current map.
  virtual void state(const std::vector<int32_t>& switchesOn, const std::vector<std::pair<int32_t, int32_t>>& variables,
                     const PlayTotals* play) = 0;
  // What a play found; `where.game` names the list (its line 0 when no line is meant).
  virtual void finding(const Where& where, const PlayFinding& finding) = 0;
  // What vesk-sim did that the author should know: a save's interpreters resumed or dropped.
  virtual void note(const std::string& message) = 0;
  // A note on a line of the game's scripts, placed there, in its frame.
  virtual void note(const Where& where, const std::string& message) = 0;
  virtual void summary(int boxes, int failedAssertions, const std::vector<int>& failedLines) = 0;
  // The code page the game's texts are read in: its number, where it came from ("option",
  // "setting", "detected", "default") and why, in words.
  // `evidence`: a detection's JSON fields (Choice::evidenceFields), each after a comma, or empty.
  virtual void codepage(int number, const char* source, const std::string& why, const std::string& evidence) = 0;
};

// Framed boxes; colours and box-drawing characters when `terminal`, plain ASCII otherwise.
// `scriptName` names the script in each box's location.
std::unique_ptr<Output> readableOutput(std::FILE* out, bool terminal, std::string scriptName);
// `lineText`: each line record also holds the line's readable form (--line-text).
std::unique_ptr<Output> jsonOutput(std::FILE* out, bool lineText = false);

inline constexpr uint32_t kErrorStyle = 0x10;

}  // namespace vesk::sim
