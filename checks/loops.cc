// Loops that never yield and never end: a loop, or a jump back to a label, whose body holds no
// line that takes a frame and no way out. The engine runs such a loop 10,000 lines a frame for
// ever. A jump back that stands inside a branch has a way out (the branch not taken).
#include <string>

#include "catalogue/catalogue.h"
#include "checks/families.h"

namespace vesk::sim {

namespace {

const CheckInfo kBusyLoop{"busy-loop", Severity::kWarning, "problem",
                          "a loop or a jump back whose body holds no line that takes a frame and no way out"};

using catalogue::kLoop, catalogue::kEndLoop, catalogue::kLabel;
constexpr int32_t kBreak = catalogue::kBreakLoop, kJump = catalogue::kJumpToLabel;

// A line after which the interpreter waits a frame or more, or leaves the map, as the catalogue
// says (with its wait flag set, where it has one). A call may hold any of them: it counts as one,
// since lint does not follow calls.
bool takesFrames(const gamefiles::CommandList& lines, size_t i) {
  const int32_t code = lines.code(i);
  if (code == catalogue::kCallEvent || code == catalogue::kBattleCallCommonEvent) return true;
  const catalogue::Command* command = catalogue::find(code);
  if (command == nullptr) return false;
  switch (command->frames) {
    case catalogue::Frames::kAlways: return true;
    case catalogue::Frames::kWithFlag: return lines.parameter(i, static_cast<size_t>(command->flag)) != 0;
    default: return false;
  }
}

// A line that leaves the list or the map for good: end event processing, erase, transfers, game
// over, return to title, exit game.
bool ends(int32_t code) {
  switch (code) {
    case catalogue::kEndEventProcessing: case catalogue::kEraseEvent: case catalogue::kTransferPlayer:
    case catalogue::kRecallLocation:
      return true;
    default: {
      const catalogue::Command* command = catalogue::find(code);
      return command != nullptr && command->frames == catalogue::Frames::kEndsGame;
    }
  }
}

constexpr catalogue::CodeSet kRepeats{kLoop, kJump};  // where a body may run again

class Loops final : public CheckFamily {
 public:
  explicit Loops(const GameUnderCheck& game) : game_(game) {}

  void list(const ScriptList& list, FindingSink& sink) override {
    if (!sink.enabled(kBusyLoop)) return;
    const gamefiles::CommandList& lines = list.lines;
    forEachLineOf(list, kRepeats, [&](size_t i) {
      if (lines.code(i) == kLoop) {
        const size_t end = loopEnd(lines, i);
        if (end < lines.size() && busy(lines, i + 1, end)) report(list, i, "this loop", sink);
        return;
      }
      const size_t label = labelOf(lines, lines.parameter(i, 0));
      if (label >= i || lines.indent(i) != lines.indent(label)) return;  // forward, missing, or inside a block
      bool sameBlock = true;
      for (size_t j = label + 1; j < i && sameBlock; ++j) sameBlock = lines.indent(j) >= lines.indent(label);
      if (sameBlock && busy(lines, label + 1, i)) report(list, i, "this jump back to label " +
                                                               std::to_string(lines.parameter(i, 0)), sink);
    });
  }
  const catalogue::CodeSet* codes() const override { return &kRepeats; }

 private:
  // The end line of the loop at `open`: the first 22210 at its indent, before any shallower line.
  static size_t loopEnd(const gamefiles::CommandList& lines, size_t open) {
    for (size_t j = open + 1; j < lines.size(); ++j) {
      if (lines.indent(j) < lines.indent(open)) break;
      if (lines.indent(j) == lines.indent(open) && lines.code(j) == kEndLoop) return j;
    }
    return lines.size();
  }

  static size_t labelOf(const gamefiles::CommandList& lines, int32_t number) {
    for (size_t j = 0; j < lines.size(); ++j) {
      if (lines.code(j) == kLabel && lines.parameter(j, 0) == number) return j;
    }
    return lines.size();
  }

  // Lines [first, last) are a body that repeats by line `last`: busy when none takes a frame and
  // none leads out of it. A break leads out when the end loop it goes past is `last` or later; a
  // jump, when its label lies outside the body.
  static bool busy(const gamefiles::CommandList& lines, size_t first, size_t last) {
    for (size_t j = first; j < last; ++j) {
      const int32_t code = lines.code(j);
      if (takesFrames(lines, j) || ends(code)) return false;
      if (code == kBreak) {
        size_t target = j + 1;
        while (target < lines.size() && lines.code(target) != kEndLoop) ++target;
        if (target >= last) return false;
      }
      if (code == kJump) {
        const size_t label = labelOf(lines, lines.parameter(j, 0));
        if (label < lines.size() && (label < first || label > last)) return false;
      }
    }
    return true;
  }

  void report(const ScriptList& list, size_t line, const std::string& what, FindingSink& sink) {
    Finding f = findingAt(kBusyLoop, list, line, game_.names);
    f.message = what + " holds no line that takes a frame and has no way out: the engine runs it 10,000 lines "
                "a frame for ever";
    f.cause = f.fingerprint + " " + what;
    sink.add(std::move(f));
  }

  const GameUnderCheck& game_;
};

}  // namespace

VESK_DEFINE_CHECK_FAMILY(Loop, Loops, &kBusyLoop)

}  // namespace vesk::sim
