// vesk-sim's script language: reading a whole script into directives, and every error in it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "codepage/codepage.h"

namespace vesk::sim {

// Game state set by the host between commands (a new game, a loaded save).
struct SetSwitch { int32_t id; bool on; };
struct SetVariable { int32_t id; int32_t value; };
enum class NameKind { kMapEvent, kItem, kHero };
struct SetName { NameKind kind; int32_t id; std::string name; };  // the game's bytes
// Where the following script lines run; each starts its line count at 0.
struct EnterEvent { int32_t eventId; int32_t pageId; };  // a common event has eventId -number
// A comment as the author typed it in the editor, from the '@' on, its lines joined by CR LF,
// in the game's bytes; `lines` is 1 plus its continuation lines.
struct Comment { std::string text; int lines; };
// An event command line.
struct Command { int32_t code; std::vector<int32_t> parameters; };
// The author's game: its folder (names and scripts come from its files), the current map, and a
// save to start from. Paths as written: relative ones are the runner's to resolve.
struct UseGame { std::string path; };
struct EnterMap { int32_t id; };
struct LoadSave { std::string path; };
// Runs one of the game's scripts here: common event `common`, or page `page` of event `event` on
// map `map` (page 0: the page the engine makes active).
struct CallGame { bool isCommon; int32_t common, map, event, page; };
// The outcome of something vesk-sim does not model, as KEY=VALUE (see outcomes.h).
struct Assume { std::string setting; };
// Plays `frames` frames of the game as the engine schedules it, from the state the script has set.
struct PlayFrames { int32_t frames; };
// The player starts map event `event` by the action key or a touch, when the foreground is next idle.
struct StartEvent { bool touch; int32_t event; };

// The most frames one play may ask for: about 110 hours of game time.
inline constexpr int32_t kMaxPlayFrames = 24'000'000;

using DirectiveKind = std::variant<SetSwitch, SetVariable, SetName, EnterEvent, Comment, Command, UseGame, EnterMap,
                                   LoadSave, CallGame, Assume, PlayFrames, StartEvent>;

struct Directive {
  int lineNumber;  // in the script file, from 1: a comment's first line
  DirectiveKind what;
};

struct ScriptError {
  int lineNumber;
  std::string message;
};

// At most this many errors are reported; reading stops after the last.
inline constexpr size_t kMaxErrors = 20;

// Reads the text one directive at a time, handing each to `each` in order, and returns every
// line it refused (at most kMaxErrors), reading on after each. A leading UTF-8 byte-order mark
// is skipped. Names and comments reach `each` in the code page's bytes. Holds one directive at
// a time, so a long script costs its text and nothing in proportion beyond it. Throws nothing
// but std::bad_alloc and what `each` throws.
std::vector<ScriptError> forEachDirective(const std::string& text, const Codepage& codepage,
                                          const std::function<void(Directive&)>& each);

// Every directive, or the errors.
std::variant<std::vector<Directive>, std::vector<ScriptError>> readScript(const std::string& text,
                                                                          const Codepage& codepage);

// The path of the script's first 'game' line as written (quotes taken off), without reading the
// rest: the game's code page must be known before the script's texts are.
std::optional<std::string> firstGamePath(const std::string& text);

// `path` as a script names it, resolved against the script's folder `baseDir` unless absolute.
std::string resolvedPath(const std::string& path, const std::string& baseDir);

// The widest range a switch or variable operation may span here: wider ones are refused while
// reading, so that no script can make the simulator write billions of entries.
inline constexpr int64_t kMaxRangeLength = 1'000'000;

}  // namespace vesk::sim
