// Loops that never yield and never end: a loop, or a jump back to a label, whose body holds no
// line that takes a frame and no way out. The engine runs such a loop 10,000 lines a frame for
// ever. A jump back that stands inside a branch has a way out (the branch not taken).
#include <string>

#include "checks/families.h"

namespace vesk::sim {

namespace {

const CheckInfo kBusyLoop{"busy-loop", Severity::kWarning, "problem",
                          "a loop or a jump back whose body holds no line that takes a frame and no way out"};

constexpr int32_t kLoop = 12210, kEndLoop = 22210, kBreak = 12220, kLabel = 12110, kJump = 12120;

// A line after which the interpreter waits a frame or more, or leaves the map. A call may hold
// any of them: it counts as one, since lint does not follow calls.
bool takesFrames(const gamefiles::CommandList& lines, size_t i) {
  auto p = [&](size_t n) { return lines.parameter(i, n); };
  switch (lines.code(i)) {
    case 11410: case 10110: case 10140: case 10150: case 11340: case 11010: case 11020:
    case 10710: case 10720: case 10730: case 10740: case 11910: case 11950:
    case 12330: case 1005:
      return true;
    case 11610: return p(1) != 0;
    case 11030: case 11040: return p(5) != 0;
    case 11050: return p(3) != 0;
    case 11060: return p(4) != 0;
    case 11120: return p(15) != 0;
    case 11210: return p(2) != 0;
    default: return false;
  }
}

// A line that leaves the list or the map for good: end event processing, erase, transfers, game
// over, return to title, exit game.
bool ends(int32_t code) {
  switch (code) {
    case 12310: case 12320: case 10810: case 10830: case 12420: case 12510: case 5002: return true;
    default: return false;
  }
}

class Loops final : public CheckFamily {
 public:
  explicit Loops(const GameUnderCheck& game) : game_(game) {}

  void list(const ScriptList& list, FindingSink& sink) override {
    if (!sink.enabled(kBusyLoop)) return;
    const gamefiles::CommandList& lines = list.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines.code(i) == kLoop) {
        const size_t end = loopEnd(lines, i);
        if (end < lines.size() && busy(lines, i + 1, end)) report(list, i, "this loop", sink);
      } else if (lines.code(i) == kJump) {
        const size_t label = labelOf(lines, lines.parameter(i, 0));
        if (label >= i || lines.indent(i) != lines.indent(label)) continue;  // forward, missing, or inside a block
        bool sameBlock = true;
        for (size_t j = label + 1; j < i && sameBlock; ++j) sameBlock = lines.indent(j) >= lines.indent(label);
        if (sameBlock && busy(lines, label + 1, i)) report(list, i, "this jump back to label " +
                                                                 std::to_string(lines.parameter(i, 0)), sink);
      }
    }
  }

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
