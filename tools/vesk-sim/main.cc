// vesk-sim: plays an event script through the built plugin without the game, prints every
// message box, and exits 1 when an assertion failed.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "host/host_table.h"
#include "hostsim/host_table_filling.h"
#include "hostsim/stand_in_game.h"
#include "tools/vesk-sim/codepage.h"
#include "tools/vesk-sim/output.h"
#include "tools/vesk-sim/plugin.h"
#include "tools/vesk-sim/runner.h"
#include "tools/vesk-sim/script.h"
#include "tools/vesk-sim/script_file.h"
#include "tools/vesk-sim/script_text.h"

// The game this process offers to the plugin it loads; the only symbol it exports.
extern "C" __attribute__((visibility("default"))) VeskHostTable veskHostTable;
VeskHostTable veskHostTable{};

namespace {

constexpr int kUsageOrSetupError = 2;
constexpr const char* kVersion = "vesk-sim 1.1";

const char kUsage[] =
    "usage: vesk-sim [--json] [--strict] [--codepage N] [--pause] [--seed N] [--plugin PATH] SCRIPT\n"
    "       vesk-sim --help | --version\n"
    "Plays an event script through the plugin as the game would, and shows every message box.\n"
    "SCRIPT may be - for standard input.\n"
    "  --json        one JSON object per line: warning, box, comment, assertion, summary\n"
    "  --strict      any warning is an error: exit 2 before anything runs\n"
    "  --codepage N  the game's ANSI code page (default 1252); the script is UTF-8\n"
    "  --pause       wait for Enter after each box, as the game waits for OK\n"
    "  --seed N      seed of the engine's random numbers (default 0)\n"
    "  --plugin PATH the plugin library to load (default: libVeskDebug.so beside vesk-sim)\n"
    "Warnings (FILE:LINE: warning: ...) name comment parameters the plugin would read from an\n"
    "earlier comment, names near a plugin command, and lines the game would ignore.\n"
    "Exit status: 0 every assertion held, 1 an assertion failed, 2 a usage, plugin or script\n"
    "error (or, under --strict, a warning).\n";

struct Options {
  bool json = false, pause = false, strict = false;
  uint64_t seed = 0;
  int codepage = 1252;
  std::string plugin, script;
};

// Fills `options`, or gives the reason the command line is wrong.
std::optional<std::string> parseOptions(int argc, char** argv, Options& options) {
  bool haveScript = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) throw std::string(arg + " needs " + what);
      return argv[++i];
    };
    auto number = [&](const char* what, uint64_t max) -> uint64_t {
      const std::string text = value(what);
      uint64_t n = 0;
      bool ok = !text.empty() && text.size() <= 20;
      for (char c : text) ok = ok && c >= '0' && c <= '9';
      for (char c : text) {
        if (!ok) break;
        if (n > (max - static_cast<uint64_t>(c - '0')) / 10) ok = false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
      }
      if (!ok) throw arg + " takes " + what + " from 0 to " + std::to_string(max) + ", not " + vesk::sim::shown(text);
      return n;
    };
    try {
      if (arg == "--json") {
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
      } else if (arg == "--help" || arg == "-h") {
        std::fputs(kUsage, stdout);
        std::exit(0);
      } else if (arg == "--version") {
        std::printf("%s\n", kVersion);
        std::exit(0);
      } else if (arg.size() > 1 && arg[0] == '-') {
        return "unknown option " + vesk::sim::shown(arg);
      } else if (haveScript) {
        return "one script at a time: " + vesk::sim::shown(options.script) + " and " + vesk::sim::shown(arg);
      } else {
        options.script = arg;
        haveScript = true;
      }
    } catch (const std::string& why) {
      return why;
    }
  }
  if (!haveScript) return std::string("no script named");
  if (options.pause && options.script == "-") return std::string("--pause reads Enter from standard input, so the script cannot come from it");
  return std::nullopt;
}

void printWarning(const std::string& file, const vesk::sim::Warning& w) {
  if (w.line > 0) {
    std::fprintf(stderr, "%s:%d: warning: %s\n", file.c_str(), w.line, w.message.c_str());
  } else {
    std::fprintf(stderr, "%s: warning: %s\n", file.c_str(), w.message.c_str());
  }
}

int run(int argc, char** argv) {
  Options options;
  if (auto why = parseOptions(argc, argv, options)) {
    std::fprintf(stderr, "vesk-sim: %s\n%s", why->c_str(), kUsage);
    return kUsageOrSetupError;
  }
  const std::string file = options.script == "-" ? "<stdin>" : options.script;
  std::string text;
  if (auto why = vesk::sim::readScriptFile(options.script, text)) {
    std::fprintf(stderr, "vesk-sim: %s: %s\n", file.c_str(), why->c_str());
    return kUsageOrSetupError;
  }
  std::unique_ptr<vesk::sim::Codepage> codepage;
  try {
    codepage = std::make_unique<vesk::sim::Codepage>(options.codepage);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "vesk-sim: --codepage: %s\n", e.what());
    return kUsageOrSetupError;
  }

  // The check pass: the whole script, with the game alone, before any of it runs.
  std::vector<vesk::sim::Warning> warnings;
  vesk::StandInGame dryGame;
  const vesk::sim::RunResult dry =
      vesk::sim::Runner(nullptr, dryGame, nullptr, *codepage, options.seed, {}).run(text, &warnings);
  if (!dry.errors.empty()) {  // the errors alone: warnings about a broken script are noise
    for (const auto& e : dry.errors) std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), e.lineNumber, e.message.c_str());
    if (dry.errors.size() == vesk::sim::kMaxErrors) std::fprintf(stderr, "%s: stopped after %zu errors\n", file.c_str(), dry.errors.size());
    return kUsageOrSetupError;
  }
  if (dry.eventLines == 0) warnings.push_back({0, "the script runs no event line: nothing is checked"});
  for (const auto& w : warnings) printWarning(file, w);
  if (options.strict && !warnings.empty()) {
    std::fprintf(stderr, "vesk-sim: --strict: %zu warning%s, nothing run\n", warnings.size(), warnings.size() == 1 ? "" : "s");
    return kUsageOrSetupError;
  }

  std::unique_ptr<vesk::sim::Output> output =
      options.json ? vesk::sim::jsonOutput(stdout) : vesk::sim::readableOutput(stdout, isatty(1) != 0, file);
  for (const auto& w : warnings) output->warning(w.line, w.message);
  vesk::StandInGame game;
  vesk::sim::Runner* runner = nullptr;
  auto present = [](void* context, const char* caption, const char* boxText, uint32_t style) {
    (*static_cast<vesk::sim::Runner**>(context))->showBox(caption, boxText, style);
  };
  vesk::HostTableContext context{&game, present, &runner};
  vesk::fillHostTable(veskHostTable, context);  // before loading: the plugin looks for it at load

  auto loaded = vesk::sim::loadPlugin(options.plugin.empty() ? vesk::sim::defaultPluginPath() : options.plugin);
  if (auto* why = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "vesk-sim: %s\n", why->c_str());
    return kUsageOrSetupError;
  }
  auto waitForEnter = [] {
    std::fputs("(Enter closes the box) ", stderr);
    std::string ignored;
    std::getline(std::cin, ignored);
  };
  const vesk::sim::Plugin& plugin = std::get<vesk::sim::Plugin>(loaded);
  vesk::sim::Runner play(&plugin, game, output.get(), *codepage, options.seed,
                         options.pause ? std::function<void()>(waitForEnter) : std::function<void()>());
  runner = &play;
  const vesk::sim::RunResult result = play.run(text);
  std::fflush(stdout);
  for (const auto& f : result.failed) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file.c_str(), f.line, vesk::sim::shown(f.message, true).c_str());
  }
  if (!result.internalError.empty()) {
    std::fprintf(stderr, "vesk-sim: internal error: %s\n", result.internalError.c_str());
    return kUsageOrSetupError;
  }
  return result.failedAssertions > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vesk-sim: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "vesk-sim: an unexpected error\n");
  }
  return kUsageOrSetupError;
}
