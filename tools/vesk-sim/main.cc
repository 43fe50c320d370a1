// vesk-sim: plays an event script through the built plugin without the game, prints every
// message box, and exits 1 when an assertion failed; lints and runs the author's game.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "host/host_table.h"
#include "hostsim/host_table_filling.h"
#include "hostsim/stand_in_game.h"
#include "gamefiles/chunk_reader.h"
#include "gamefiles/file_access.h"
#include "codepage/choice.h"
#include "readable/show.h"
#include "codepage/codepage.h"
#include "checks/game_lint.h"
#include "tools/vesk-sim/lint_output.h"
#include "script/outcomes.h"
#include "runner/output.h"
#include "runner/plugin.h"
#include "runner/runner.h"
#include "script/script.h"
#include "script/script_file.h"
#include "script/script_text.h"
#include "tools/vesk-sim/show_output.h"
#include "report/lint_report.h"
#include "report/play_report.h"
#include "report/tee_output.h"
#include "platform/heap.h"

#include "tools/vesk-sim/console.h"

// The game this process offers to the plugin it loads; the only symbol it exports.
#ifdef _WIN32
extern "C" __declspec(dllexport) VeskHostTable veskHostTable;
#else
// C linkage keeps the name unmangled, so that it can be looked up by name, and default visibility
// exports it even from a build that hides its symbols.
extern "C" __attribute__((visibility("default"))) VeskHostTable veskHostTable;
#endif
// Starts zeroed. run() fills it through fillHostTable just before it loads the plugin; lint, show
// and the check pass leave it as it is.
VeskHostTable veskHostTable{};

namespace {

// Shared by every way of not getting a verdict: a wrong command line, an unreadable file, a plugin
// that does not load, a stopped run. It is kept apart from 1, which means that the run was made
// and found something.
constexpr int kUsageOrSetupError = 2;
constexpr const char* kVersion = "vesk-sim 1.2";

// Printed in full for --help and for a start from Explorer without arguments. Defaults such as the
// 600 frames are repeated here by hand from Options, so a change there needs one here.
const char kUsage[] =
    "usage: vesk-sim [OPTIONS] SCRIPT                 play a script (- reads standard input)\n"
    "       vesk-sim lint [--json] [--codepage N] [--checks LIST] [--no-checks LIST]\n"
    "                     [--baseline FILE] [--write-baseline FILE] GAME_DIR\n"
    "       vesk-sim lint --list-checks\n"
    "       vesk-sim run [OPTIONS] GAME_DIR common N | map M event E [page P]\n"
    "       vesk-sim play [OPTIONS] [--save FILE] [--frames N] GAME_DIR\n"
    "       vesk-sim show [--json] [--codepage N] GAME_DIR [common N | map M [event E [page P]] |\n"
    "                     troop N [page P]]\n"
    "       vesk-sim show [--json | --textconv] [--codepage N] [--game DIR] FILE\n"
    "       vesk-sim --help | --version\n"
    "Plays an event script through the plugin as the game would, and shows every message box;\n"
    "lint checks a whole game's scripts and plugin comments in its own files; run plays one of the\n"
    "game's own event scripts as the engine's interpreter does; play plays the game frame by\n"
    "frame as the engine schedules it and finds freezes, stalls and spins (after trying the\n"
    "player's other answers); show\n"
    "lists the game's scripts\n"
    "(or one map, database or map tree file) as an author reads them.\n"
    "  --json        one JSON object per line: warning, box, comment, assertion, error, summary\n"
    "                (play: also finding, note, and state with frames and map)\n"
    "  --strict      any warning is an error: exit 2 before anything runs\n"
    "  --codepage N  the game's ANSI code page (default: an Encoding= setting in the game's .ini,\n"
    "                else on Windows the system's; elsewhere one detected from the game's\n"
    "                files, else the locale's, else 1252); the script is UTF-8\n"
    "  --game DIR    the author's game folder: names (and scripts) come from its files\n"
    "  --save FILE   start from a save file's switches, variables and map\n"
    "  --pause       wait for Enter after each box, as the game waits for OK\n"
    "  --lines       report every executed line of the game's scripts\n"
    "  --line-text   with --lines and --json: each line record also holds its readable form\n"
    "  --report FILE play, lint: also write an HTML report to FILE (one file: open it in a browser)\n"
    "  --textconv    show: lines without their numbers, so that a line inserted in a list\n"
    "                changes only that line of a git diff (for git's textconv)\n"
    "  --max-lines N stop a run of the game's scripts after N lines (default 1000000)\n"
    "  --assume K=V  what vesk-sim does not model: choice=1..4|cancel, number=N, key=N,\n"
    "                condition=true|false, battle=victory|escape|defeat, shop=transaction|none,\n"
    "                inn=stay|leave; play: message-frames=60, route-step-frames=8,\n"
    "                effect-frames=30, scene-frames=1, transfer-frames=35,\n"
    "                window-pauses-wait=false|true\n"
    "  --frames N    play: frames to play (default 600, ten seconds)\n"
    "  --action E, --touch E  play: the player starts map event E when the game is next idle\n"
    "  --at F        play: ... at frame F or the first idle frame after it\n"
    "  --stall-frames N  play: frames autoruns that start again may hold the game before a stall\n"
    "                (default 600)\n"
    "  --seed N      seed of the engine's random numbers (default 0)\n"
    "  --checks LIST, --no-checks LIST  lint: only these checks, or not these (check ids and\n"
    "                severities, comma-separated; 'all' names every check; default: every\n"
    "                error and warning check)\n"
    "  --baseline FILE  lint: report only findings that FILE (from --write-baseline) does not hold\n"
    "  --write-baseline FILE  lint: write every finding's key to FILE\n"
    "  --plugin PATH the plugin library to load (default: libVeskDebug.so beside vesk-sim)\n"
    "  --            everything after it is a file name\n"
    "Warnings (FILE:LINE: warning: ...) name comment parameters the plugin would read from an\n"
    "earlier comment, names near a plugin command, and lines the game would ignore.\n"
    "Exit status: 0 every assertion held (lint: no error or warning found), 1 an assertion failed\n"
    "(lint: an error or a warning found; play: also a finding), 2 a usage, plugin, script or game file error (or, under\n"
    "--strict, a warning).\n";
// Follows the reason on standard error when the command line is wrong, so that the reason is not
// lost above the long text.
const char kUsageHint[] =
    "usage: vesk-sim [OPTIONS] SCRIPT | lint GAME_DIR | run GAME_DIR ... (vesk-sim --help tells more)\n";

// What the command line said, before any file is opened. parseOptions fills it and checks which
// options go together; run() and the commands then read it. An empty string stands for an option
// that was not given.
struct Options {
  bool json = false, pause = false, strict = false;
  uint64_t seed = 0;
  std::optional<int> codepage;  // --codepage, when given
  std::string plugin, game, save;
  std::string command;                // "" plays a script; "lint"; "run"
  bool lines = false, lineText = false;
  bool textconv = false;  // show: lines without their numbers, for git's diffs
  std::string report;     // play, lint: the HTML report's file
  std::vector<std::string> shaping;  // play: the options that shaped it, for the report's header
  bool listChecks = false;
  vesk::sim::LintOptions lint;
  // The file's name. lint() reads its content into `lint.baseline` before the checks start.
  std::string baseline;
  vesk::Outcomes outcomes;
  vesk::InterpreterLimits limits;
  int64_t frames = 600;
  vesk::SchedulerOptions scheduler;
  // In command-line order, because --at changes the request added last.
  std::vector<vesk::PlayRequest> requests;
  // For run and show, the words after the folder are here too: "run DIR common 3" leaves DIR,
  // common and 3.
  std::vector<std::string> operands;  // the script, or the game folder
};

// Fills `options`, or gives the reason the command line is wrong.
std::optional<std::string> parseOptions(int argc, char** argv, Options& options) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument whatever it looks like, even one that begins with a dash, and moves
    // `i` past it. The reason for a failure is thrown as a std::string, which the catch at the end
    // of the loop body turns into parseOptions' result.
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) throw std::string(arg + " needs " + what);
      return argv[++i];
    };
    // Reads decimal digits alone: a sign, a space or an empty text is refused. `max` is included
    // in the range and must be at least 9, or the subtraction below would wrap around.
    auto number = [&](const char* what, uint64_t max) -> uint64_t {
      const std::string text = value(what);
      uint64_t n = 0;
      // UINT64_MAX has 20 digits, so a longer text is refused, leading zeros included.
      bool ok = !text.empty() && text.size() <= 20;
      for (char c : text) ok = ok && c >= '0' && c <= '9';
      for (char c : text) {
        if (!ok) break;
        // Tests before multiplying, so that `n` cannot overflow unnoticed. With max 65535 and the
        // text 65536, the last step has n = 6553 and digit 6: (65535 - 6) / 10 is 6552, which is
        // less than n, so it is refused. For 65535 the limit is 6553 and it passes.
        if (n > (max - static_cast<uint64_t>(c - '0')) / 10) ok = false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
      }
      if (!ok) throw arg + " takes " + what + " from 0 to " + std::to_string(max) + ", not " + vesk::sim::shown(text);
      return n;
    };
    try {
      // A lone "-" is an operand, since it names standard input as the script.
      if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
        // A command word counts as one just in the first operand's place and before "--". So
        // "vesk-sim -- lint" plays a script file called lint, and in "vesk-sim lint run" the
        // second word is a folder.
        if (options.command.empty() && options.operands.empty() && (arg == "lint" || arg == "run" || arg == "show" || arg == "play") &&
            !optionsEnded) {
          options.command = arg;
        } else {
          options.operands.push_back(arg);
        }
      } else if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--json") {
        options.json = true;
      } else if (arg == "--pause") {
        options.pause = true;
      } else if (arg == "--strict") {
        options.strict = true;
      } else if (arg == "--seed") {
        options.seed = number("a whole number", UINT64_MAX);
      } else if (arg == "--codepage") {
        options.codepage = static_cast<int>(number("a code page number", 65535));
      } else if (arg == "--plugin") {
        options.plugin = value("a path");
      } else if (arg == "--lines") {
        options.lines = true;
      } else if (arg == "--line-text") {
        options.lineText = true;
      } else if (arg == "--textconv") {
        options.textconv = true;
      } else if (arg == "--checks" || arg == "--no-checks") {
        // choose() gives back a reason when it refuses the list. Repeated options are applied one
        // after the other, in the order given.
        if (auto why = options.lint.checks.choose(value("a list of checks"), arg == "--checks")) throw arg + ": " + *why;
      } else if (arg == "--baseline") {
        options.baseline = value("a baseline file");
      } else if (arg == "--write-baseline") {
        options.lint.writeBaseline = value("a file to write");
      } else if (arg == "--list-checks") {
        options.listChecks = true;
      } else if (arg == "--frames") {
        options.frames = static_cast<int64_t>(number("a number of frames", vesk::sim::kMaxPlayFrames));
      } else if (arg == "--stall-frames") {
        options.scheduler.stallFrames = static_cast<int64_t>(number("a number of frames", vesk::sim::kMaxPlayFrames));
        // number() lets 0 through, so the lower limit is checked here.
        if (options.scheduler.stallFrames < 1) throw std::string("--stall-frames takes 1 or more");
      } else if (arg == "--action" || arg == "--touch") {
        const auto event = static_cast<int32_t>(number("a map event ID", INT32_MAX));
        if (event < 1) throw arg + " takes a map event ID, 1 or more";
        // The -1 means that no frame was asked for; the report's header leaves out --at for it.
        options.requests.push_back(vesk::PlayRequest{arg == "--touch", event, -1});
      } else if (arg == "--at") {
        if (options.requests.empty()) throw std::string("--at names the frame of the --action or --touch before it");
        // Belongs to the request before it, so "--action 5 --at 120 --touch 7" sets the frame of
        // event 5 alone. A second --at for the same request replaces the first.
        options.requests.back().at = static_cast<int64_t>(number("a frame", vesk::sim::kMaxPlayFrames));
      } else if (arg == "--max-lines") {
        options.limits.maxLines = static_cast<int64_t>(number("a number of lines", 1'000'000'000));
      } else if (arg == "--report") {
        options.report = value("a file to write the report to");
      } else if (arg == "--assume") {
        try {
          options.shaping.push_back("--assume " + std::string(argv[i + 1] ? argv[i + 1] : ""));
          vesk::sim::applyOutcome(value("KEY=VALUE"), options.outcomes);
        } catch (const vesk::sim::Failure& failure) {
          // Thrown from inside the inner handler, so it reaches the outer catch as a std::string
          // like the other reasons. A missing value is already a std::string and passes the inner
          // handler by.
          throw "--assume: " + failure.message;
        }
      } else if (arg == "--game") {
        options.game = value("a game folder");
      } else if (arg == "--save") {
        options.save = value("a save file");
      } else if (arg == "--help" || arg == "-h") {
        std::fputs(kUsage, stdout);
        // Leaves at once: later arguments are not looked at, but a wrong one before this has
        // already been reported.
        std::exit(0);
      } else if (arg == "--version") {
        std::printf("%s\n", kVersion);
        std::exit(0);
      } else {
        return "unknown option " + vesk::sim::shown(arg);
      }
    } catch (const std::string& why) {
      return why;
    }
  }
  // Checks between options wait until the loop has ended, so that the order on the command line
  // does not matter.
  if (!options.report.empty() && options.command != "play" && options.command != "lint") {
    return std::string("--report is for play and lint");
  }
  if (options.textconv && (options.command != "show" || options.json)) {
    return std::string("--textconv is for show's text (git's textconv), not for JSON or another command");
  }
  if (options.command == "run") {
    // Three is the shortest form, DIR common N. The words after the folder are not examined here:
    // run() makes a script line of them, and the check pass reports what is wrong with it.
    if (options.operands.size() < 3) return std::string("run takes GAME_DIR common N, or GAME_DIR map M event E [page P]");
    if (!options.game.empty()) return std::string("run names its game folder itself: --game is not for it");
    return std::nullopt;
  }
  if (options.command == "show") {
    if (options.operands.empty()) return std::string("show takes a game folder or a game file");
    return std::nullopt;
  }
  if (options.command == "play") {
    if (options.operands.size() != 1) return std::string("play takes one game folder (and --save FILE, --frames N)");
    if (!options.game.empty()) return std::string("play names its game folder itself: --game is not for it");
    return std::nullopt;
  }
  // Reached for lint and for scripts, since run, show and play have returned above.
  if (!options.requests.empty()) return std::string("--action and --touch are for play (scripts say 'action E')");
  // Listing the checks needs no folder, so it leaves before the operand count is tested.
  if (options.listChecks) return std::nullopt;
  const char* what = options.command == "lint" ? "game folder" : "script";
  if (options.operands.empty()) return std::string("no ") + what + " named";
  if (options.operands.size() > 1) {
    return std::string("one ") + what + " at a time: " + vesk::sim::shown(options.operands[0]) + " and " +
           vesk::sim::shown(options.operands[1]);
  }
  // operands[0] exists here, because an empty list was refused above.
  if (options.pause && options.operands[0] == "-") {
    return std::string("--pause reads Enter from standard input, so the script cannot come from it");
  }
  return std::nullopt;
}


int listChecks() {
  // The first two columns are padded to 26 and 11 characters; a longer id pushes its own line to
  // the right and loses nothing.
  for (const vesk::sim::CheckInfo* check : vesk::sim::allChecks()) {
    std::printf("%-26s %-11s %s%s\n", check->id, vesk::sim::severityName(check->severity), check->description,
                check->severity == vesk::sim::Severity::kInformation ? " (off unless asked for)" : "");
  }
  return 0;
}

// Writes a report's page to `path`; false, said on standard error, when it cannot.
bool writeReport(const std::string& path, const std::string& html) {
  // Binary mode keeps the page's bytes as they are on Windows too. The pointer closes the file on
  // both ways out and does nothing when fopen gave null.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!out || std::fwrite(html.data(), 1, html.size(), out.get()) != html.size()) {
    std::fprintf(stderr, "vesk-sim: cannot write the report %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

// Gives the exit status: 2 when a file could not be read or written, 1 when an error or a warning
// was found, 0 otherwise. Information findings alone leave it at 0. `options` is changed, because
// the baseline is read into it.
int lint(Options& options, vesk::gamefiles::OpenedGame& game, const vesk::sim::Codepage& codepage,
         const vesk::codepage::Choice& choice) {
  auto own = options.json ? vesk::sim::jsonLintReport(stdout, stderr) : vesk::sim::readableLintReport(stdout, stderr);
  vesk::report::LintHtml html(options.operands[0], codepage);
  vesk::report::TeeLintReport both(*own, html);
  // The page and the tee are always built, but the tee gets the findings just when --report names
  // a file. Otherwise `own` is used directly and the page stays unused.
  vesk::sim::LintReport* report = options.report.empty() ? own.get() : &both;
  html.codepage(choice.number, vesk::codepage::sourceName(choice.source), choice.why, choice.evidenceFields());
  // Both reports are told directly and not through the tee. It has to happen before lintGame, so
  // that the code page is known when they write about it.
  own->codepage(choice.number, vesk::codepage::sourceName(choice.source), choice.why, choice.evidenceFields());
  if (!options.baseline.empty()) {
    try {
      options.lint.baseline = vesk::sim::readBaseline(options.baseline);
    } catch (const vesk::gamefiles::GameFileError& e) {
      report->error(e);
      return kUsageOrSetupError;
    }
  }
  try {
    const vesk::sim::LintResult result = vesk::sim::lintGame(game, codepage, *report, options.lint);
    // Written before the status is decided, so the page is there even when the result is 2.
    if (!options.report.empty() && !writeReport(options.report, html.html())) return kUsageOrSetupError;
    // Two different counts: `result.errors` makes the run itself fail with 2, while
    // `summary.errors` counts findings of error severity and gives 1.
    if (result.errors > 0) return kUsageOrSetupError;
    return result.summary.errors + result.summary.warnings > 0 ? 1 : 0;
  } catch (const vesk::gamefiles::GameFileError& e) {
    report->error(e);
    return kUsageOrSetupError;
  }
}

// The selection after the game folder: common N, or map M [event E [page P]].
std::optional<std::string> parseSelection(const std::vector<std::string>& words, vesk::readable::Selection& selection) {
  using What = vesk::readable::Selection::What;
  // Gives nothing both for a word that is not there and for one that is not a number, so a single
  // test below covers the two. It also makes it unnecessary to check the size before asking for
  // word 2 or 4.
  auto number = [&](size_t i, const char* what) -> std::optional<int32_t> {
    if (i >= words.size()) return std::nullopt;
    try {
      return vesk::sim::parseInt32(words[i], what);
    } catch (const vesk::sim::Failure&) {
      return std::nullopt;
    }
  };
  const char* usage = "show GAME_DIR takes common N, map M [event E [page P]], or troop N [page P]";
  // The folder alone is valid: the selection stays as it was constructed.
  if (words.size() == 1) return std::nullopt;
  // "DIR troop 4 page 2" has five words and gives id 4, page 2; "DIR troop 4" has three and leaves
  // the page unset. Four words match neither form and end in the usage text at the test for "map".
  if (words[1] == "troop" && number(2, "N") && (words.size() == 3 || (words.size() == 5 && words[3] == "page" && number(4, "P")))) {
    selection.what = What::kTroop;
    selection.id = number(2, "N");
    if (words.size() == 5) selection.page = number(4, "P");
    return std::nullopt;
  }
  if (words[1] == "common" && words.size() == 3 && number(2, "N")) {
    selection.what = What::kCommon;
    selection.id = number(2, "N");
    return std::nullopt;
  }
  // Also catches a malformed troop or common selection, since neither begins with "map".
  if (words[1] != "map" || !number(2, "M")) return std::string(usage);
  selection.what = What::kMap;
  selection.id = number(2, "M");
  if (words.size() == 3) return std::nullopt;
  // There are at least four words here, so words[3] can be read. "map 2 event" without a number
  // fails in number(4).
  if (words[3] != "event" || !number(4, "E")) return std::string(usage);
  selection.event = number(4, "E");
  if (words.size() == 5) return std::nullopt;
  // The size is tested first, so words[5] is read just when all seven words are there, as in "DIR
  // map 2 event 5 page 1".
  if (words.size() != 7 || words[5] != "page" || !number(6, "P")) return std::string(usage);
  selection.page = number(6, "P");
  return std::nullopt;
}

// A folder is shown by selection, a single file as a whole. Text goes to standard output and
// problems to standard error, and the status is 2 if any file error was met.
int show(const Options& options, const vesk::sim::Codepage& codepage, const vesk::codepage::Choice& choice) {
  const std::string& target = options.operands[0];
  const bool folder = vesk::gamefiles::pathInfo(target).directory;
  vesk::readable::Selection selection;
  if (folder) {
    if (auto why = parseSelection(options.operands, selection)) {
      std::fprintf(stderr, "vesk-sim: %s\n%s", why->c_str(), kUsageHint);
      return kUsageOrSetupError;
    }
  } else if (options.operands.size() > 1) {
    std::fprintf(stderr, "vesk-sim: show FILE takes nothing after the file\n%s", kUsageHint);
    return kUsageOrSetupError;
  }
  auto output = options.json ? vesk::sim::jsonShowOutput(stdout, codepage)
                             : vesk::sim::textShowOutput(stdout, !options.textconv);
  output->codepage(choice.number, vesk::codepage::sourceName(choice.source), choice.why, choice.evidenceFields());
  // showGame reports file errors through the callback and not by its result, so the callback
  // records them here for the return at the end.
  int status = 0;
  try {
    if (folder) {
      vesk::readable::showGame(target, selection, codepage, *output, [&](const vesk::gamefiles::GameFileError& e) {
        // Flushed first, so that on a terminal the error comes after the lines that were shown
        // before it.
        output->flush();
        std::fprintf(stderr, "vesk-sim: %s\n", e.what());
        status = kUsageOrSetupError;
      });
    } else {
      // --game goes along for a file that is shown by itself; it may be empty.
      vesk::readable::showFile(target, options.game, codepage, *output);
    }
  } catch (const vesk::gamefiles::GameFileError& e) {
    output->flush();
    std::fprintf(stderr, "vesk-sim: %s\n", e.what());
    return kUsageOrSetupError;
  }
  output->flush();
  return status;
}

void printWarning(const std::string& file, const vesk::sim::Warning& w) {
  if (w.place) {
    std::fprintf(stderr, "%s: warning: %s\n", vesk::sim::describe(*w.place).c_str(), w.message.c_str());
  } else if (w.line > 0) {
    std::fprintf(stderr, "%s:%d: warning: %s\n", file.c_str(), w.line, w.message.c_str());
  } else {
    std::fprintf(stderr, "%s: warning: %s\n", file.c_str(), w.message.c_str());
  }
}

// Sends lint and show to their own functions. Everything else becomes a script text that is run
// twice: first without a plugin, to find errors and warnings, then through the loaded plugin. The
// exit status is 2 for trouble, 1 for a failed assertion or a finding, 0 otherwise.
int run(int argc, char** argv) {
  Options options;
  if (auto why = parseOptions(argc, argv, options)) {
    std::fprintf(stderr, "vesk-sim: %s\n%s", why->c_str(), kUsageHint);
    return kUsageOrSetupError;
  }
  if (options.listChecks) return listChecks();
  // The game whose code page the texts are in: the folder a command names, or --game (for a
  // script, else its first 'game' line).
  std::string gameDir = options.game;
  // These commands name their folder as the first operand, which parseOptions has made sure is
  // there. For show it may also be a file, and then --game, if given, remains the game.
  if (options.command == "lint" || options.command == "run" || options.command == "play" ||
      (options.command == "show" && vesk::gamefiles::pathInfo(options.operands[0]).directory)) {
    gameDir = options.operands[0];
  }
  vesk::codepage::Choice choice;
  std::unique_ptr<vesk::sim::Codepage> codepage;
  // The game as the code page's choice read it, which lint reads on from; the other commands read
  // their game their own way, and it is let go.
  std::optional<vesk::gamefiles::OpenedGame> opened;
  // Fills `choice` and `codepage` from `gameDir`, so it must be called after that is settled and
  // before either is used. False means that the reason has been printed.
  auto chooseCodepage = [&]() {
    opened.emplace(gameDir);
    choice = vesk::codepage::chooseCodepage(*opened, options.codepage, vesk::sim::defaultCodepage());
    // Released before anything is played or shown; lint is the one caller that uses `opened`
    // afterwards.
    if (options.command != "lint") opened.reset();
    try {
      codepage = std::make_unique<vesk::sim::Codepage>(choice.number);
      return true;
    } catch (const std::invalid_argument& e) {
      // Names where the number came from: the option if it was given, else the reason for the
      // automatic choice.
      std::fprintf(stderr, "vesk-sim: %s: %s\n", options.codepage ? "--codepage" : choice.why.c_str(), e.what());
      return false;
    }
  };
  if (options.command == "lint" || options.command == "show") {
    if (!chooseCodepage()) return kUsageOrSetupError;
  }
  // `opened` holds a value here, since chooseCodepage keeps it for lint.
  if (options.command == "lint") return lint(options, *opened, *codepage, choice);
  if (options.command == "show") return show(options, *codepage, choice);

  // Filled by position, so the values must stay in the order of GameOptions' fields. The base
  // folder "." remains for a script from standard input or one named without a folder.
  vesk::sim::GameOptions gameOptions{options.game,  options.save,      ".",  options.outcomes,
                                     options.limits, options.lines, false, options.scheduler,
                                     options.requests};
  std::string file, text;
  const bool gameRun = options.command == "run" || options.command == "play";
  if (options.command == "play") {  // one line: play the frames
    gameOptions.game = options.operands[0];
    gameOptions.state = true;
    file = options.operands[0];
    // With the default this is "play 600". From here on a play is a script of one line and goes
    // through the same two passes as a script file.
    text = "play " + std::to_string(options.frames);
  } else if (gameRun) {  // one line: the call of the game's script the command line names
    gameOptions.game = options.operands[0];
    gameOptions.state = true;
    file = options.operands[0];
    text = "call";
    // "run DIR map 2 event 5" becomes "call map 2 event 5"; operand 0 is the folder and is left
    // out.
    for (size_t i = 1; i < options.operands.size(); ++i) text += " " + options.operands[i];
  } else {
    const std::string& script = options.operands[0];
    file = script == "-" ? "<stdin>" : script;
    if (auto why = vesk::sim::readScriptFile(script, text)) {
      std::fprintf(stderr, "vesk-sim: %s: %s\n", file.c_str(), why->c_str());
      return kUsageOrSetupError;
    }
#ifdef _WIN32
    // Windows accepts both kinds of slash in a path.
    const size_t slash = script.find_last_of("/\\");
#else
    const size_t slash = script.rfind('/');
#endif
    // Relative paths in a script start from the script's own folder: "tests/a.txt" gives "tests".
    if (script != "-" && slash != std::string::npos) gameOptions.baseDir = script.substr(0, slash);
    // --game wins over the script's own 'game' line, which is read here ahead of the run because
    // the code page has to be known first.
    if (gameDir.empty()) {
      if (auto named = vesk::sim::firstGamePath(text)) gameDir = vesk::sim::resolvedPath(*named, gameOptions.baseDir);
    }
  }
  // Has to wait until here for scripts, whose game may be named in their text.
  if (!chooseCodepage()) return kUsageOrSetupError;
  std::unique_ptr<vesk::sim::Output> output =
      options.json ? vesk::sim::jsonOutput(stdout, options.lineText)
                   : vesk::sim::readableOutput(stdout, vesk::sim::stdoutIsTerminal(), file);
  // With --report, what the play tells goes to the report as well, and every line it plays.
  vesk::report::PlayReport playReport;
  vesk::report::TeeOutput both(*output, playReport, options.lines);
  // Without --report the play writes straight to `output`, and the tee is left unused.
  vesk::sim::Output* shown = options.report.empty() ? output.get() : &both;
  if (!options.report.empty()) playReport.readNames(gameDir, *codepage);
  // Without a game there is no choice worth announcing.
  if (!gameDir.empty()) shown->codepage(choice.number, vesk::codepage::sourceName(choice.source), choice.why, choice.evidenceFields());

  // The check pass: the whole script, with the game alone, before any of it runs.
  std::vector<vesk::sim::Warning> warnings;
  vesk::StandInGame dryGame;
  // The null plugin and null output make this a check: nothing is loaded yet and nothing is shown.
  // The seed and game options are the same as in the real run below.
  const vesk::sim::RunResult dry =
      vesk::sim::Runner(nullptr, dryGame, nullptr, *codepage, options.seed, {}, gameOptions).run(text, &warnings);
  if (!dry.errors.empty()) {  // the errors alone: warnings about a broken script are noise
    for (const auto& e : dry.errors) {
      // For run and play the text is the one line made above, so its line number would tell the
      // author nothing.
      if (e.lineNumber > 0 && !gameRun) {
        std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), e.lineNumber, e.message.c_str());
      } else {
        std::fprintf(stderr, "vesk-sim: %s\n", e.message.c_str());
      }
      if (options.json) output->error(vesk::sim::Where{gameRun ? 0 : e.lineNumber, nullptr}, e.message);
    }
    // Reaching the limit exactly is taken to mean that the check gave up there.
    if (dry.errors.size() == vesk::sim::kMaxErrors) std::fprintf(stderr, "%s: stopped after %zu errors\n", file.c_str(), dry.errors.size());
    return kUsageOrSetupError;
  }
  // Such a script would otherwise exit with 0 as if something had been checked. A play line counts
  // as doing something even without event lines.
  if (dry.eventLines == 0 && !dry.plays) warnings.push_back({0, "the script runs no event line: nothing is checked", std::nullopt});
  for (const auto& w : warnings) {
    printWarning(file, w);
    // Where points into `w`, so it is made from a reference to the stored warning and not from a
    // copy.
    output->warning(vesk::sim::Where{w.line, w.place ? &*w.place : nullptr}, w.message);
  }
  // Comes before the plugin is loaded, so under --strict a warning keeps every line from running.
  if (options.strict && !warnings.empty()) {
    const std::string why = "--strict: " + std::to_string(warnings.size()) + " warning" + (warnings.size() == 1 ? "" : "s") +
                            ", nothing run";
    std::fprintf(stderr, "vesk-sim: %s\n", why.c_str());
    if (options.json) output->error(vesk::sim::Where{}, why);
    return kUsageOrSetupError;
  }

  vesk::StandInGame game;
  // The table must be filled before the plugin loads, yet the Runner needs the loaded plugin. So
  // the context holds the address of this pointer, and `present` looks through it when a box
  // appears.
  vesk::sim::Runner* runner = nullptr;
  // Captures nothing and gets the Runner through `context`, which lets it serve as a plain
  // function pointer in the table.
  auto present = [](void* context, const char* caption, const char* boxText, uint32_t style) {
    (*static_cast<vesk::sim::Runner**>(context))->showBox(caption, boxText, style);
  };
  vesk::HostTableContext context{&game, present, &runner};
  vesk::fillHostTable(veskHostTable, context);  // before loading: the plugin looks for it at load

  auto loaded = vesk::sim::loadPlugin(options.plugin.empty() ? vesk::sim::defaultPluginPath() : options.plugin);
  // loadPlugin gives either the plugin or, as a string, the reason it could not be loaded.
  if (auto* why = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "vesk-sim: %s\n", why->c_str());
    return kUsageOrSetupError;
  }
  auto waitForEnter = [] {
    // The prompt goes to standard error, so that it does not mix with the boxes or JSON records on
    // standard output.
    std::fputs("(Enter closes the box) ", stderr);
    vesk::sim::waitForEnter();
  };
  const vesk::sim::Plugin& plugin = std::get<vesk::sim::Plugin>(loaded);
  // Without --pause the function is empty, which tells the Runner that there is nothing to wait
  // for.
  vesk::sim::Runner play(&plugin, game, shown, *codepage, options.seed,
                         options.pause ? std::function<void()>(waitForEnter) : std::function<void()>(), gameOptions);
  // Must be set before play.run, because the first box already goes through this pointer.
  runner = &play;
  const vesk::sim::RunResult result = play.run(text);
  // Brings out the boxes before the failure lines below go to standard error.
  std::fflush(stdout);
  // Written before the results are judged, so a play that failed or stopped has its page too.
  if (!options.report.empty()) {
    vesk::report::PlayHeader header;
    header.game = options.operands[0];
    header.start = options.save.empty() ? "a new game" : "the save " + options.save;
    header.options = options.shaping;
    // Frames and stall frames are listed even at their defaults, the seed just when it is not 0,
    // so the header tells how to repeat the play.
    header.options.push_back("--frames " + std::to_string(options.frames));
    header.options.push_back("--stall-frames " + std::to_string(options.scheduler.stallFrames));
    if (options.seed != 0) header.options.push_back("--seed " + std::to_string(options.seed));
    for (const vesk::PlayRequest& r : options.requests) {
      // Rebuilds the option as typed, for example "--action 5 --at 120".
      header.options.push_back(std::string(r.touch ? "--touch " : "--action ") + std::to_string(r.event) +
                               (r.at >= 0 ? " --at " + std::to_string(r.at) : std::string()));
    }
    if (!writeReport(options.report, playReport.html(header))) return kUsageOrSetupError;
  }
  // Failed assertions are printed before the checks for an internal error or a stop, so they are
  // seen even when the status becomes 2.
  for (const auto& f : result.failed) {
    const std::string where = f.place ? vesk::sim::describe(*f.place) : file + ":" + std::to_string(f.line);
    std::fprintf(stderr, "%s: assertion failed: %s\n", where.c_str(), vesk::sim::shown(f.message, true).c_str());
  }
  if (!result.internalError.empty()) {
    std::fprintf(stderr, "vesk-sim: internal error: %s\n", result.internalError.c_str());
    return kUsageOrSetupError;
  }
  for (const auto& w : result.playWarnings) printWarning(file, w);
  if (options.json) {  // readable output has said it already
    for (const auto& found : result.foundMessages) std::fprintf(stderr, "%s\n", found.c_str());
  }
  // A run cut short gives 2 even if assertions failed before it, since the rest of the script was
  // not checked.
  if (!result.stopped.empty()) {
    std::fprintf(stderr, "vesk-sim: the run stopped: %s\n", result.stopped.c_str());
    return kUsageOrSetupError;
  }
  return result.failedAssertions > 0 || result.findings > 0 ? 1 : 0;
}

}  // namespace

namespace {
// Turns exceptions that run() lets through into a message and status 2, so that none leaves main.
// Both handlers fall through to the return below.
int guarded(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vesk-sim: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "vesk-sim: an unexpected error\n");
  }
  return kUsageOrSetupError;
}
}  // namespace

#ifdef _WIN32
// Arguments arrive as UTF-16 and are handed on as UTF-8, so that any path works. Started from
// Explorer (a console of its own), with no argument it says how to use it, with a folder dropped on
// it it lints that game, and either way it waits for a key before its window closes.
int wmain(int argc, wchar_t** argv) {
  vesk::sim::prepareConsole();
  std::vector<std::string> utf8;
  for (int i = 0; i < argc; ++i) utf8.push_back(vesk::gamefiles::utf8Path(argv[i]));
  // utf8[1] is read just when there are exactly two arguments. Started from an existing console,
  // or with more arguments, the program behaves as on any other platform.
  const bool fromExplorer = vesk::sim::ownsItsConsole() && (argc == 1 || (argc == 2 && vesk::sim::isFolder(utf8[1])));
  if (fromExplorer) {
    if (argc == 1) {
      std::fputs(kUsage, stdout);
      std::fputs("\nTo lint a game, drop its folder on vesk-sim.exe.\n", stdout);
    } else {
      // Goes in after the program's name: "vesk-sim DIR" becomes "vesk-sim lint DIR".
      utf8.insert(utf8.begin() + 1, "lint");
    }
  }
  // The pointers lead into the strings of `utf8`, so they are collected after the insert, which
  // can move those strings, and `utf8` must not change while guarded() runs.
  std::vector<char*> args;
  for (std::string& arg : utf8) args.push_back(arg.data());
  // With no argument the usage has been shown and that is a success; run() would complain that no
  // script was named. The count is taken from `args`, as it may include the added "lint".
  const int status = argc == 1 && fromExplorer ? 0 : guarded(static_cast<int>(args.size()), args.data());
  if (fromExplorer) vesk::sim::waitForKey();
  return status;
}
#else
int main(int argc, char** argv) {
  // Done before run() starts and allocates its own data.
  vesk::platform::prepareHeap();
  return guarded(argc, argv);
}
#endif
